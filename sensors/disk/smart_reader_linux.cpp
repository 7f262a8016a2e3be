#include "sensors/disk/smart_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "sensors/disk/disk_display_name.h"
#include "sensors/disk/system_disk_devices.h"
#include "sensors/hwmon/hwmon.h"
#include "sensors/system_file.h"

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

const SensorDriver* DriverOf(const HwmonDevice& sensor) {
  for (const SensorDriver& driver : kSensorDrivers) {
    if (driver.hwmonName == sensor.name) return &driver;
  }
  return nullptr;
}

}  // namespace

// The drive sensors of one disk layout and which disk each belongs to,
// resolved once: a sensor's device's real folder and kernel name point at
// it, so every disk finds its own with a lookup instead of a walk over all
// sensors.
class DriveSensorTable {
 public:
  struct Sensor {
    HwmonDevice device;
    bool read = false;  // in this pass
  };

  DriveSensorTable(const SystemRoot& root, const std::vector<DiskSmartEntry>& disks, std::size_t recorded) {
    for (auto& device : ListHwmonByName(root, {"drivetemp", "nvme"})) sensors_.push_back({std::move(device)});
    std::unordered_map<std::string, std::size_t> byDevice, byName;
    for (std::size_t i = 0; i < sensors_.size(); ++i) {
      const HwmonDevice& device = sensors_[i].device;
      std::error_code ec;
      const fs::path owner = fs::canonical(fs::path(device.path) / "device", ec);
      if (!ec) byDevice.emplace(owner.string(), i);
      if (!device.deviceName.empty()) byName.emplace(device.deviceName, i);
    }
    for (std::size_t d = 0; d < recorded && d < disks.size(); ++d) {
      sensorOfDisk_.push_back(Find(disks[d].disk, byDevice, byName));
    }
  }

  // The disk's sensor, nothing read yet in this pass; null without one.
  Sensor* ForDisk(std::size_t d) {
    return d < sensorOfDisk_.size() && sensorOfDisk_[d] ? &sensors_[*sensorOfDisk_[d]] : nullptr;
  }

  void StartPass() {
    for (Sensor& sensor : sensors_) sensor.read = false;
  }

  // The sensor's inputs, read on first need in a pass (two namespaces of one
  // NVMe controller share its sensor): the inputs found before, else all
  // the folder lists.
  static const HwmonDevice& Read(Sensor& sensor) {
    if (!sensor.read && !RereadHwmonTemperatures(sensor.device)) ReadHwmonTemperatures(sensor.device);
    sensor.read = true;
    return sensor.device;
  }

 private:
  // The sensor of the disk's SCSI device or NVMe controller: the same real
  // folder, or, where the links cannot be followed, the same kernel name.
  static std::optional<std::size_t> Find(const BlockDisk& disk,
                                         const std::unordered_map<std::string, std::size_t>& byDevice,
                                         const std::unordered_map<std::string, std::size_t>& byName) {
    for (const auto& device : disk.sensorDevices) {
      if (auto it = byDevice.find(device); it != byDevice.end()) return it->second;
    }
    for (const auto& name : disk.sensorDeviceNames) {
      if (auto it = byName.find(name); it != byName.end()) return it->second;
    }
    return std::nullopt;
  }

  std::vector<Sensor> sensors_;
  std::vector<std::optional<std::size_t>> sensorOfDisk_;  // by disk index
};

SmartReader::SmartReader(SystemRoot root, std::unique_ptr<IDiskDeviceOpener> opener,
                         const std::string& attributeNamesPath)
    : root_(std::move(root)),
      opener_(std::move(opener)),
      attributeNames_(LoadAttributeNames(attributeNamesPath)),
      clock_([] { return std::chrono::steady_clock::now(); }) {}

SmartReader::~SmartReader() = default;

void SmartReader::SetClock(Clock clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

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
  layoutKnown_ = false;
  EnumerateLocked();
  return disks_;
}

std::vector<DiskSmartEntry> SmartReader::disks() const {
  std::lock_guard lock(mutex_);
  return disks_;
}

void SmartReader::ForgetLayout() {
  std::lock_guard lock(mutex_);
  layoutKnown_ = false;
}

// Listing /sys/block is one directory read; enumerating follows a dozen
// links and reads a handful of attributes per disk, so it is done only for
// a layout not known.
void SmartReader::EnumerateLocked() {
  ++pass_;
  std::vector<std::string> listing = ListBlockDeviceNames(root_);
  if (!layoutKnown_ || listing != blockListing_) {
    disks_.clear();
    for (auto& disk : EnumerateBlockDisks(root_)) disks_.push_back({std::move(disk), {}, {}});
    blockListing_ = std::move(listing);
    layoutKnown_ = true;
    sensorTable_.reset();
  }
  for (DiskSmartEntry& entry : disks_) {
    entry.probe = IsDiskRuntimeSuspended(entry.disk) ? SuspendedDisk() : ProbeDisk(entry.disk);
    entry.displayName = ReadDiskModelName(entry.disk, entry.probe) + ReadDiskSizeText(entry.disk);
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
    if (reading.hasPowerOnHours) {
      table.powerOnHours[d] = reading.powerOnHours;
      table.powerOnHoursRead[d] = true;
    }
  }
  return stored || anySmartData;
}

SmartReader::SensorTurn SmartReader::DriveSensorTurn(const DiskSmartEntry& entry) {
  switch (entry.probe.status) {
    case DiskProbeStatus::kStandby:    // drivetemp asks the drive itself: one found spun down stays asleep
    case DiskProbeStatus::kSuspended:  // any request would resume it
      return SensorTurn::kLeftAlone;
    default: break;
  }
  // An ATA drive whose power mode could not be asked (no raw access) may be
  // in standby; its drivetemp input is read once per interval only.
  if (entry.disk.transport != DiskTransport::kAta || entry.probe.powerModeKnown) return SensorTurn::kRead;
  const auto now = clock_();
  auto [last, first] = uncheckedReads_.try_emplace(DiskKey(entry.disk), now);
  if (first) return SensorTurn::kPacedRead;
  if (now - last->second < kUncheckedDriveSensorInterval) return SensorTurn::kSpared;
  last->second = now;
  return SensorTurn::kPacedRead;
}

std::vector<DiskSensorReading> SmartReader::ReadDiskTemperatureHwmon() {
  std::lock_guard lock(mutex_);
  std::vector<DiskSensorReading> readings(disks_.size());
  const std::size_t recorded = std::min<std::size_t>(disks_.size(), kMaxDisks);  // the table's disks only
  // Only the drive sensors are listed; reading every hwmon input would also
  // read the graphics cards' and wake a runtime-suspended one.
  const auto resolve = [&] { sensorTable_ = std::make_unique<DriveSensorTable>(root_, disks_, recorded); };
  bool resolvedThisPass = !sensorTable_;
  if (!sensorTable_) resolve();
  sensorTable_->StartPass();
  for (std::size_t d = 0; d < recorded; ++d) {
    DriveSensorTable::Sensor* sensor = sensorTable_->ForDisk(d);
    if (sensor == nullptr) continue;
    const SensorDriver* driver = DriverOf(sensor->device);
    if (driver == nullptr) continue;
    const SensorTurn turn = DriveSensorTurn(disks_[d]);
    readings[d].spared = turn == SensorTurn::kSpared;
    if (turn != SensorTurn::kRead && turn != SensorTurn::kPacedRead) continue;
    const HwmonDevice* device = &DriveSensorTable::Read(*sensor);
    if (device->temperatures.empty() && !resolvedThisPass) {
      // Moved or gone (a driver reloaded, a disk swapped under the same name):
      // the sensors are resolved again, once a pass, and the disks at the next.
      resolve();
      layoutKnown_ = false;
      resolvedThisPass = true;
      sensor = sensorTable_->ForDisk(d);
      if (sensor == nullptr || (driver = DriverOf(sensor->device)) == nullptr) continue;
      device = &DriveSensorTable::Read(*sensor);
    }
    driveSensorTakes_[device->path] = {pass_, device->temperatures};
    if (device->temperatures.empty()) continue;
    const auto readAt = turn == SensorTurn::kPacedRead ? clock_() : std::chrono::steady_clock::time_point{};
    readings[d] = {SensorTemperature(*device, driver->preferredLabel), 0, std::string(driver->source), false, readAt};
  }
  return readings;
}

std::map<std::string, std::vector<HwmonTemperature>> SmartReader::ReadDriveSensorsForInventory() {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::vector<HwmonTemperature>> values;
  const std::size_t recorded = std::min<std::size_t>(disks_.size(), kMaxDisks);
  if (!sensorTable_) sensorTable_ = std::make_unique<DriveSensorTable>(root_, disks_, recorded);
  for (std::size_t d = 0; d < recorded; ++d) {
    DriveSensorTable::Sensor* sensor = sensorTable_->ForDisk(d);
    if (sensor == nullptr || sensor->device.name != "drivetemp") continue;
    const std::string& path = sensor->device.path;
    auto taken = driveSensorTakes_.find(path);
    const bool takenThisPass = taken != driveSensorTakes_.end() && taken->second.pass == pass_;
    const auto mayRead = [&] {
      const SensorTurn turn = DriveSensorTurn(disks_[d]);
      return turn == SensorTurn::kRead || turn == SensorTurn::kPacedRead;
    };
    if (!takenThisPass && mayRead()) {
      taken =
          driveSensorTakes_.insert_or_assign(path, DriveSensorTake{pass_, DriveSensorTable::Read(*sensor).temperatures})
              .first;
    } else if (disks_[d].probe.status == DiskProbeStatus::kStandby ||
               disks_[d].probe.status == DiskProbeStatus::kSuspended) {
      continue;  // asleep now: an older value would pass for a current one
    }
    if (taken != driveSensorTakes_.end()) values[path] = taken->second.temperatures;
  }
  return values;
}

}  // namespace caldera
