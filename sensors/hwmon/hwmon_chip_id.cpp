/*
 * Derives chip names purely from text: a device path, a driver name and a hwmon number. The
 * assignment over several nodes runs in passes: each node first gets its plain name, then the
 * driver name is appended where plain names clash, then names that still clash are numbered. A
 * clash shows only among the nodes passed together, so all nodes of a machine belong in one call.
 */
#include "sensors/hwmon/hwmon_chip_id.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace caldera {
namespace {

bool IsLabelCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '_'; }

// The last folder of a path and the one above it ("/a/b/" counts as "/a/b").
std::pair<std::string_view, std::string_view> ParentAndFolder(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, path};
  std::string_view folder = path.substr(slash + 1), parent = path.substr(0, slash);
  const std::size_t above = parent.rfind('/');
  // "/x/pci0/dev1" gives {"pci0", "dev1"}. For "/dev1" the parent is empty, and DeviceChipName
  // then uses the folder alone.
  return {above == std::string_view::npos ? parent : parent.substr(above + 1), folder};
}

std::string DeviceChipName(std::string_view resolvedDevicePath) {
  if (resolvedDevicePath.empty()) return {};
  const auto [parent, folder] = ParentAndFolder(resolvedDevicePath);
  const std::string cleanParent = CleanHwmonName(parent), cleanFolder = CleanHwmonName(folder);
  if (!cleanParent.empty() && !cleanFolder.empty()) return cleanParent + "_" + cleanFolder;
  return cleanFolder;
}

}  // namespace

std::string CleanHwmonName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Lowered before the character test, which would otherwise turn capitals into '_'.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    out += IsLabelCharacter(c) ? c : '_';
  }
  const std::size_t first = out.find_first_not_of('_');
  // Text with no usable character gives an empty string, which HwmonChipId takes as the sign to
  // try its next source.
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of('_') - first + 1);
}

std::string HwmonChipId(std::string_view resolvedDevicePath, std::string_view name, int hwmonNumber,
                        bool sharesDeviceWithAnotherNode) {
  const std::string fromDevice = DeviceChipName(resolvedDevicePath);
  const std::string cleanName = CleanHwmonName(name);
  if (!fromDevice.empty()) {
    return sharesDeviceWithAnotherNode && !cleanName.empty() ? fromDevice + "_" + cleanName : fromDevice;
  }
  if (!cleanName.empty()) return cleanName;
  return "hwmon" + std::to_string(hwmonNumber);
}

std::vector<std::string> AssignHwmonChipIds(const std::vector<HwmonNodeIdentity>& nodes) {
  std::vector<std::string> plain;
  std::map<std::string, int> uses;
  for (const auto& node : nodes) {
    plain.push_back(HwmonChipId(node.resolvedDevicePath, node.name, node.number));
    ++uses[plain.back()];
  }
  std::vector<std::string> ids;
  std::map<std::string, int> named;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // uses is complete before this loop starts, so every node of a clash gets the longer name,
    // including the first one.
    ids.push_back(uses[plain[i]] > 1 ? HwmonChipId(nodes[i].resolvedDevicePath, nodes[i].name, nodes[i].number, true)
                                     : plain[i]);
    ++named[ids.back()];
  }
  // What is still shared is one driver twice on one device (or a name without
  // a device): number those in hwmon order, the first keeping the plain name.
  std::vector<std::size_t> byNumber(nodes.size());
  // Indices are sorted instead of the nodes, so ids stays in the caller's order.
  std::iota(byNumber.begin(), byNumber.end(), 0);
  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [&nodes](std::size_t a, std::size_t b) { return nodes[a].number < nodes[b].number; });
  std::map<std::string, int> seen;
  for (std::size_t i : byNumber) {
    if (named[ids[i]] < 2) continue;
    // Three nodes sharing "nct6775" with numbers 4, 2 and 7: number 2 keeps the name, 4 becomes
    // "nct6775_2" and 7 becomes "nct6775_3".
    const int ordinal = ++seen[ids[i]];
    if (ordinal > 1) ids[i] += "_" + std::to_string(ordinal);
  }
  return ids;
}

}  // namespace caldera
