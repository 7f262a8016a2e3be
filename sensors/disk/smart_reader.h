#pragma once
// The disk reader: enumerates the whole disks, reads each one's SMART data
// (ATA attributes or the NVMe health log), names them, and folds temperatures
// and power-on hours into the DiskTable. One instance for the process, used by
// the worker threads only: the board-and-disk loop and a rescan may call it at
// the same time, so each pass holds the reader's lock (never taken by the UI
// thread).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/sensor_records.h"
#include "sensors/disk/block_disks.h"
#include "sensors/disk/disk_device.h"
#include "sensors/disk/disk_probe.h"
#include "sensors/disk/smart_attribute_names.h"
#include "sensors/hwmon/hwmon.h"
#include "sensors/system_root.h"

namespace caldera {

// One enumerated disk after a pass.
struct DiskSmartEntry {
  BlockDisk disk;
  std::string displayName;  // model name + size text, no separator
  DiskProbe probe;
};

// A temperature from the kernel's drive sensors, for one enumerated disk.
// How often the drivetemp input of an ATA drive is read when the drive
// cannot be asked whether it is spun down (no raw access without root):
// drivetemp's own request may spin it up, so at most once per half hour,
// which leaves a spun-down drive asleep for the usual standby timers and
// costs an awake one no more than a stale value.
inline constexpr std::chrono::minutes kUncheckedDriveSensorInterval{30};

struct DiskSensorReading {
  double celsius = 0;    // 0 when the disk has no sensor
  int powerOnHours = 0;  // the kernel sensors give none
  std::string source;    // "hwmon:drivetemp", "hwmon:nvme"; empty without a sensor
  // The sensor is read at most once per kUncheckedDriveSensorInterval and
  // this pass was not its turn: no reading, but the disk is there.
  bool spared = false;
  // A sensor read at most once per interval: when this reading was taken
  // (the reader's clock); the clock's epoch for a sensor read every pass.
  std::chrono::steady_clock::time_point pacedReadAt{};
};

class DriveSensorTable;

class SmartReader {
 public:
  // Device nodes are opened below root through opener; the attribute names
  // come from attributeNamesPath (missing file: empty table).
  SmartReader(SystemRoot root, std::unique_ptr<IDiskDeviceOpener> opener, const std::string& attributeNamesPath);
  ~SmartReader();

  // The live system: real transports, names from the INI beside the executable.
  static std::unique_ptr<SmartReader> ForSystem(const SystemRoot& root);

  // Enumerates afresh and probes every whole disk (devices opened and closed
  // on each call). The list is kept for the names and the sensor fallback.
  std::vector<DiskSmartEntry> EnumerateDisks();

  // The next pass enumerates the disks and resolves their sensors afresh
  // (a hardware rescan). Between rescans a pass reuses what the last one
  // found while /sys/block lists the same names and every read succeeds.
  void ForgetLayout();

  // Probes the disks (enumerated again only when the /sys/block listing
  // changed, a drive sensor failed or after ForgetLayout), replaces the table's names and count (the first kMaxDisks
  // disks), and folds every in-range temperature sample (1-149) of each
  // recorded disk into its entry (zero minimum unset) and its power-on hours.
  // lastRaw receives the last temperature value seen, in range or not (left
  // unchanged when there was none). True when a temperature was stored or any
  // disk gave SMART data; false means no SMART data at all, and the caller
  // asks ReadDiskTemperatureHwmon.
  bool ReadDiskTemperatures(DiskTable& table, int& lastRaw);

  // The drivetemp / nvme hwmon temperature of each recorded disk (the first
  // kMaxDisks) of the latest enumeration, by the same index as the table;
  // disks beyond them get none. Only those sensors are read. Which sensor
  // belongs to which disk is resolved once per disk layout, and again when
  // a sensor gives no temperature (moved or gone). A disk the latest pass found in standby or
  // runtime-suspended gets no reading; an ATA disk whose power mode could
  // not be asked is read at most once per kUncheckedDriveSensorInterval
  // (spared in the passes between).
  std::vector<DiskSensorReading> ReadDiskTemperatureHwmon();

  // The drivetemp temperatures of the recorded disks for the inventory, by
  // the sensor's hwmon folder: what ReadDiskTemperatureHwmon took in this
  // pass, else a fresh read where that would be allowed, else the last value
  // of a drive that cannot be asked between its turns. A drive found in
  // standby or runtime-suspended has none. No drive is asked more often
  // than by the disk pass itself.
  std::map<std::string, std::vector<HwmonTemperature>> ReadDriveSensorsForInventory();

  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Replaces the steady clock that paces the unchecked drives (tests).
  void SetClock(Clock clock);

  // The disks of the latest enumeration.
  std::vector<DiskSmartEntry> disks() const;
  const SmartAttributeNames& attributeNames() const { return attributeNames_; }

 private:
  // Probes every disk, after enumerating them when the layout is not known.
  void EnumerateLocked();
  // Opens the disk's device node and runs its transport's request sequence.
  DiskProbe ProbeDisk(const BlockDisk& disk);
  // The IDENTIFY model (this pass's or an earlier one's), else sysfs vendor +
  // model, else the kernel name; with the maker translations and brand prefix.
  std::string ReadDiskModelName(const BlockDisk& disk, const DiskProbe& probe);
  static std::string ReadDiskSizeText(const BlockDisk& disk);
  enum class SensorTurn { kRead, kPacedRead, kSpared, kLeftAlone };
  // Whether the drive's own sensor may be read in this pass (takes a turn
  // of an unchecked drive): kPacedRead when an unchecked drive's turn has
  // come, kSpared when it has not, kLeftAlone for a drive asleep.
  SensorTurn DriveSensorTurn(const DiskSmartEntry& entry);

  SystemRoot root_;
  std::unique_ptr<IDiskDeviceOpener> opener_;
  SmartAttributeNames attributeNames_;
  mutable std::mutex mutex_;  // one pass at a time; guards disks_ and identifiedModels_
  std::vector<DiskSmartEntry> disks_;
  // The /sys/block names disks_ was enumerated from; disks_ is enumerated
  // again when they change or layoutKnown_ is cleared.
  std::vector<std::string> blockListing_;
  bool layoutKnown_ = false;
  // The drive sensors of disks_ by disk; null until the first sensor pass
  // after an enumeration.
  std::unique_ptr<DriveSensorTable> sensorTable_;
  // IDENTIFY models by disk, so a disk in standby keeps its full name.
  std::map<std::string, std::string> identifiedModels_;
  Clock clock_;
  // Drive sensor temperatures by hwmon folder, with the pass that took them.
  struct DriveSensorTake {
    int pass = 0;
    std::vector<HwmonTemperature> temperatures;
  };
  std::map<std::string, DriveSensorTake> driveSensorTakes_;
  int pass_ = 0;  // enumerations so far
  // When each unchecked drive's sensor was last read, by disk.
  std::map<std::string, std::chrono::steady_clock::time_point> uncheckedReads_;
};

}  // namespace caldera
