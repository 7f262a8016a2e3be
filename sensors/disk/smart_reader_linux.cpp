#include "sensors/disk/smart_reader.h"

#include "sensors/system_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "sensors/disk/disk_display_name.h"
#include "sensors/disk/system_disk_devices.h"
#include "sensors/hwmon/hwmon.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

struct SensorDriver {
  std::string_view hwmonName, source, preferredLabel;
};
constexpr SensorDriver kSensorDrivers[] = {
    {"drivetemp", "hwmon:drivetemp", ""},
    {"nvme", "hwmon:nvme", "Composite"},
};

// A disk is known by its kernel name and what sysfs says of it, so a swapped
// drive does not inherit the old one's model.
std::string DiskKey(const BlockDisk& disk) {
  return disk.name + '\n' + disk.vendor + '\n' + disk.model + '\n' + std::to_string(disk.sizeBytes);
}

std::string ProgramPathOr(const std::string& fallback) {
  std::string exe = ExecutablePath();
  return exe.empty() ? fallback : exe;
}

double SensorTemperature(const HwmonDevice& device, std::string_view preferredLabel) {
  if (!preferredLabel.empty()) {
    if (auto t = TemperatureByLabel(device, preferredLabel)) return *t;
  }
  return device.temperatures.empty() ? 0 : device.temperatures.front().celsius;
}

template <typename List>
bool Contains(const List& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The sensor's device is the disk's SCSI device or NVMe controller: the same
// real folder, or, where the link cannot be followed, the same kernel name.
bool BelongsTo(const HwmonDevice& sensor, const BlockDisk& disk) {
  std::error_code ec;
  const std::string owner = fs::canonical(fs::path(sensor.path) / "device", ec).string();
  if (!ec && Contains(disk.sensorDevices, owner)) return true;
  return !sensor.deviceName.empty() && Contains(disk.sensorDeviceNames, sensor.deviceName);
}

}  // namespace

SmartReader::SmartReader(SystemRoot root, std::unique_ptr<IDiskDeviceOpener> opener,
                         const std::string& attributeNamesPath)
    : root_(std::move(root)), opener_(std::move(opener)), attributeNames_(LoadAttributeNames(attributeNamesPath)) {}

std::unique_ptr<SmartReader> SmartReader::ForSystem(const SystemRoot& root) {
  const std::vector<std::string> candidates = AttributeNamesCandidates(ProgramPathOr("caldera"));
  const auto found = std::find_if(candidates.begin(), candidates.end(), [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  });
  return std::make_unique<SmartReader>(root, MakeSystemDiskDeviceOpener(),
                                       found != candidates.end() ? *found : candidates.front());
}

DiskProbe SmartReader::ProbeDisk(const BlockDisk& disk) {
  const std::string node = root_.Path(disk.deviceNode);
  switch (disk.transport) {
    case DiskTransport::kAta: {
      auto opened = opener_->OpenAta(node);
      return opened.device ? ProbeAtaDisk(*opened.device) : UnreadableDisk(opened.error, opened.systemError);
    }
    case DiskTransport::kNvme: {
      auto opened = opener_->OpenNvme(node);
      return opened.device ? ProbeNvmeDisk(*opened.device) : UnreadableDisk(opened.error, opened.systemError);
    }
    case DiskTransport::kNone: break;
  }
  DiskProbe none;
  none.error = DeviceError::kUnsupported;
  return none;
}

std::string SmartReader::ReadDiskModelName(const BlockDisk& disk, const DiskProbe& probe) {
  const std::string key = DiskKey(disk);
  if (probe.identity && !probe.identity->model.empty()) identifiedModels_[key] = probe.identity->model;
  if (const auto known = identifiedModels_.find(key); known != identifiedModels_.end()) {
    return MakeDiskModelName("", known->second);  // IDENTIFY has the full model; libata's is cut at 16
  }
  if (!disk.vendor.empty() || !disk.model.empty()) return MakeDiskModelName(disk.vendor, disk.model);
  return disk.name;
}

std::string SmartReader::ReadDiskSizeText(const BlockDisk& disk) {
  return disk.sizeBytes == 0 ? std::string() : MakeDiskSizeText(disk.sizeBytes);
}

std::vector<DiskSmartEntry> SmartReader::EnumerateDisks() {
  std::lock_guard lock(mutex_);
  EnumerateLocked();
  return disks_;
}

std::vector<DiskSmartEntry> SmartReader::disks() const {
  std::lock_guard lock(mutex_);
  return disks_;
}

void SmartReader::EnumerateLocked() {
  disks_.clear();
  for (auto& disk : EnumerateBlockDisks(root_)) {
    DiskProbe probe = ProbeDisk(disk);
    std::string name = ReadDiskModelName(disk, probe) + ReadDiskSizeText(disk);
    disks_.push_back({std::move(disk), std::move(name), std::move(probe)});
  }
}

bool SmartReader::ReadDiskTemperatures(DiskTable& table, int& lastRaw) {
  std::lock_guard lock(mutex_);
  EnumerateLocked();
  const int recorded = std::min<int>(int(disks_.size()), kMaxDisks);
  std::vector<std::string> names;
  for (int d = 0; d < recorded; ++d) names.push_back(disks_[std::size_t(d)].displayName);
  table.diskCount = recorded;
  table.setNames(std::move(names));

  bool stored = false, anySmartData = false;
  for (std::size_t d = 0; d < disks_.size(); ++d) {
    const DiskProbe& probe = disks_[d].probe;
    const DiskAttributeReading& reading = probe.reading;
    if (probe.status == DiskProbeStatus::kRead) anySmartData = true;
    if (reading.hasLastRaw) lastRaw = reading.lastRaw;
    if (int(d) >= kMaxDisks) continue;  // read, but the table has no room
    for (const int t : reading.temperatures) {
      UpdateStat(DiskFields(table, int(d)), float(t), true);
      stored = true;
    }
    if (reading.hasPowerOnHours) table.powerOnHours[d] = reading.powerOnHours;
  }
  return stored || anySmartData;
}

std::vector<DiskSensorReading> SmartReader::ReadDiskTemperatureHwmon() const {
  std::lock_guard lock(mutex_);
  std::vector<DiskSensorReading> readings(disks_.size());
  // Only the drive sensors are listed; reading every hwmon input would also
  // read the graphics cards' and wake a runtime-suspended one.
  std::vector<HwmonDevice> sensors;
  for (const SensorDriver& driver : kSensorDrivers) {
    for (auto& sensor : ListHwmonByName(root_, {driver.hwmonName})) sensors.push_back(std::move(sensor));
  }
  for (std::size_t d = 0; d < disks_.size(); ++d) {
    // drivetemp asks the drive itself; one found spun down stays asleep.
    if (disks_[d].probe.status == DiskProbeStatus::kStandby) continue;
    for (auto& sensor : sensors) {
      const auto driver = std::find_if(std::begin(kSensorDrivers), std::end(kSensorDrivers),
                                       [&](const auto& k) { return k.hwmonName == sensor.name; });
      if (driver == std::end(kSensorDrivers) || !BelongsTo(sensor, disks_[d].disk)) continue;
      ReadHwmonTemperatures(sensor);
      if (sensor.temperatures.empty()) continue;
      readings[d] = {SensorTemperature(sensor, driver->preferredLabel), 0, std::string(driver->source)};
      break;
    }
  }
  return readings;
}

}  // namespace caldera
