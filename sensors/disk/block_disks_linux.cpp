/*
 * Walks the entries of /sys/block, drops those that are not fixed physical disks and fills a
 * record for each one left. ReadDisk rejects by name, link target, flags and size before it reads
 * vendor and model and settles the transport and node. FindSensorDevices then adds the paths and
 * names of the devices behind the disk, and DiskNameLess orders the finished list.
 * IsDiskRuntimeSuspended later reads the status files whose paths were stored in the record.
 */
#include "sensors/disk/block_disks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <regex>

#include "sensors/disk/disk_display_name.h"
#include "sensors/system_file.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kVirtualPrefixes[] = {"loop", "ram", "zram", "dm-", "md", "nbd", "sr", "fd", "drbd"};
// Disk kinds in listing order; each kind's own names follow after its prefix.
constexpr std::string_view kDiskKinds[] = {"sd", "hd", "vd", "xvd", "nvme", "mmcblk"};
constexpr std::string_view kLibataVendor = "ATA";
constexpr uint64_t kSectorBytes = 512;

std::optional<std::string> ReadText(const fs::path& path) {
  auto text = ReadSysfsAttribute(path);
  if (text) *text = TrimTrailingSpace(*text);
  return text;
}

// A missing, non-numeric or overflowing value reads as 0: a disk without a "removable" or "hidden"
// file is kept, one without "size" is dropped.
uint64_t ReadNumber(const fs::path& path) {
  const std::string text = ReadText(path).value_or("");
  uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string RealPath(const fs::path& path) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  return ec ? std::string() : real.string();
}

// The controller of an NVMe namespace: the "device" link names it (nvme0); a
// multipath namespace links to its subsystem instead, and names its paths
// nvme<subsys>c<controller>n<ns> in "multipath/".
std::string NvmeController(const fs::path& block, std::string_view name) {
  static const std::regex controllerName("nvme[0-9]+");
  static const std::regex pathName("nvme[0-9]+c([0-9]+)n[0-9]+");
  static const std::regex namespaceName("(nvme[0-9]+)n[0-9]+");
  std::error_code ec;
  const std::string linked = fs::read_symlink(block / "device", ec).filename().string();
  // The whole link name must match, so a subsystem link such as nvme-subsys0 falls through to the
  // path names.
  if (!ec && std::regex_match(linked, controllerName)) return linked;
  for (const auto& entry : ListDirectory(block / "multipath")) {
    std::smatch m;
    const std::string path = entry.path().filename().string();
    // nvme1c3n1 gives nvme3: the number after "c" is the controller, the first one the subsystem.
    // The first matching entry decides.
    if (std::regex_match(path, m, pathName)) return "nvme" + m[1].str();
  }
  std::match_results<std::string_view::const_iterator> m;
  // Last resort, from the namespace name alone: nvme0n1 gives nvme0.
  if (std::regex_match(name.begin(), name.end(), m, namespaceName)) return m[1].str();
  return {};
}

// Reads one link level without resolving it, so the name is found even when the target does not
// exist.
std::string LinkName(const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  return ec ? std::string() : target.filename().string();
}

void AddUnique(std::vector<std::string>& list, std::string value) {
  // Dropping empty values lets callers pass a failed RealPath or LinkName straight in.
  if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

void FindSensorDevices(const SystemRoot& root, const fs::path& block, const std::string& controller, BlockDisk& disk) {
  constexpr const char* kRuntimeStatus = "power/runtime_status";
  if (disk.transport == DiskTransport::kNvme) {
    const fs::path ctrl = root.Path("/sys/class/nvme/" + controller);
    AddUnique(disk.sensorDevices, RealPath(ctrl));
    AddUnique(disk.sensorDevices, RealPath(ctrl / "device"));
    AddUnique(disk.sensorDeviceNames, controller);
    AddUnique(disk.sensorDeviceNames, LinkName(ctrl / "device"));
    // Stored without checking that the file exists; if it gives no text later, the device counts
    // as not suspended.
    AddUnique(disk.runtimeStatusFiles, (ctrl / kRuntimeStatus).string());
    AddUnique(disk.runtimeStatusFiles, (ctrl / "device" / kRuntimeStatus).string());
  } else {
    // Disks with no SMART transport come here too, including an NVMe disk whose controller was not
    // found.
    AddUnique(disk.sensorDevices, RealPath(block / "device"));
    AddUnique(disk.sensorDeviceNames, LinkName(block / "device"));
    AddUnique(disk.runtimeStatusFiles, (block / "device" / kRuntimeStatus).string());
  }
}

bool IsVirtualDevice(const fs::path& block, std::string_view name) {
  if (name.starts_with("nvme")) return false;  // multipath namespaces live below devices/virtual
  std::error_code ec;
  // Entries in /sys/block are links into the device tree, as in ../devices/virtual/block/loop0; an
  // entry that is not a link counts as physical.
  const std::string target = fs::read_symlink(block, ec).string();
  return !ec && target.find("/devices/virtual/") != std::string::npos;
}

std::optional<BlockDisk> ReadDisk(const SystemRoot& root, const fs::path& block) {
  BlockDisk disk;
  disk.name = block.filename().string();
  if (IsVirtualDiskName(disk.name) || IsVirtualDevice(block, disk.name)) return std::nullopt;
  if (ReadNumber(block / "removable") != 0) return std::nullopt;
  // Hidden disks have no device node: the per-controller paths of a
  // multipath NVMe namespace (nvme1c1n1), which would list the disk twice.
  if (ReadNumber(block / "hidden") != 0) return std::nullopt;
  disk.sizeBytes = ReadNumber(block / "size") * kSectorBytes;
  if (disk.sizeBytes == 0) return std::nullopt;  // a reader slot without media
  disk.vendor = ReadText(block / "device" / "vendor").value_or("");
  if (disk.vendor == kLibataVendor) disk.vendor.clear();
  disk.model = ReadText(block / "device" / "model").value_or("");
  std::string controller;
  if (disk.name.starts_with("nvme")) {
    controller = NvmeController(block, disk.name);
    disk.transport = controller.empty() ? DiskTransport::kNone : DiskTransport::kNvme;
    if (!controller.empty()) disk.deviceNode = "/dev/" + controller;
    // The block entry's own model comes first; the controller's is read only when that is empty.
    if (disk.model.empty() && !controller.empty()) {
      disk.model = ReadText(root.Path("/sys/class/nvme/" + controller + "/model")).value_or("");
    }
  } else if (disk.name.starts_with("sd")) {
    disk.transport = DiskTransport::kAta;
    disk.deviceNode = "/dev/" + disk.name;
  }
  FindSensorDevices(root, block, controller, disk);
  return disk;
}

// Splits a name into runs of digits and non-digits.
std::vector<std::string_view> Runs(std::string_view name) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= name.size(); ++i) {
    // The end of the name closes the last run and is tested first, so name[i] is not read past the
    // end: "0n1" gives "0", "n", "1".
    if (i == name.size() ||
        bool(std::isdigit((unsigned char)name[i])) != bool(std::isdigit((unsigned char)name[start]))) {
      runs.push_back(name.substr(start, i - start));
      start = i;
    }
  }
  return runs;
}

// Both runs must be non-empty, as Runs makes them, because the first character is read at once.
int CompareRuns(std::string_view a, std::string_view b) {
  const bool digits = std::isdigit((unsigned char)a[0]) && std::isdigit((unsigned char)b[0]);
  if (digits) {
    while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
    while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
  }
  // With leading zeros gone, the shorter digit run is the smaller number, so 2 sorts before 10
  // with no conversion that could overflow; for letters, z sorts before aa.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

std::size_t KindOf(std::string_view name) {
  for (std::size_t k = 0; k < std::size(kDiskKinds); ++k) {
    if (name.starts_with(kDiskKinds[k])) return k;
  }
  return std::size(kDiskKinds);
}

}  // namespace

// One suspended device is enough; an empty file list gives false.
bool IsDiskRuntimeSuspended(const BlockDisk& disk) {
  return std::any_of(disk.runtimeStatusFiles.begin(), disk.runtimeStatusFiles.end(), [](const std::string& file) {
    const std::string status = ReadSysfsAttribute(file).value_or("");
    return status == "suspended" || status == "suspending";
  });
}

bool IsVirtualDiskName(std::string_view name) {
  return std::any_of(std::begin(kVirtualPrefixes), std::end(kVirtualPrefixes),
                     [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool DiskNameLess(std::string_view a, std::string_view b) {
  const std::size_t ka = KindOf(a), kb = KindOf(b);
  if (ka != kb) return ka < kb;
  // Equal kinds share the same prefix, so only what follows it is compared; names of no listed
  // kind are compared whole.
  if (ka < std::size(kDiskKinds)) {
    a.remove_prefix(kDiskKinds[ka].size());
    b.remove_prefix(kDiskKinds[kb].size());
  }
  if (a.empty() || b.empty()) return a.size() < b.size();
  const auto ra = Runs(a), rb = Runs(b);
  for (std::size_t i = 0; i < ra.size() && i < rb.size(); ++i) {
    const int c = CompareRuns(ra[i], rb[i]);
    if (c != 0) return c < 0;
  }
  // All shared runs are equal, so the name with fewer runs comes first: mmcblk0 before
  // mmcblk0boot0.
  return ra.size() < rb.size();
}

std::vector<std::string> ListBlockDeviceNames(const SystemRoot& root) {
  std::vector<std::string> names;
  for (const auto& entry : ListDirectory(root.Path("/sys/block"))) names.push_back(entry.path().filename().string());
  // Plain byte order, unlike EnumerateBlockDisks: nvme10n1 comes before nvme1n1 here.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<BlockDisk> EnumerateBlockDisks(const SystemRoot& root) {
  std::vector<BlockDisk> disks;
  for (const auto& entry : ListDirectory(root.Path("/sys/block"))) {
    if (auto disk = ReadDisk(root, entry.path())) disks.push_back(std::move(*disk));
  }
  std::sort(disks.begin(), disks.end(), [](const auto& a, const auto& b) { return DiskNameLess(a.name, b.name); });
  return disks;
}

}  // namespace caldera
