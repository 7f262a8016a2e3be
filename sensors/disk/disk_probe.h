#pragma once
// One pass over one drive: the command sequence for an ATA drive (power mode
// first, so a drive in standby is left asleep; then SMART enable, IDENTIFY,
// attribute data and thresholds) or the health log of an NVMe drive, and what
// the answers give.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sensors/disk/ata_identify.h"
#include "sensors/disk/disk_device.h"
#include "sensors/disk/smart_attributes.h"

namespace caldera {

enum class DiskProbeStatus {
  kRead,         // SMART data (attributes or the health log) came back
  kNoSmartData,  // the drive answered no SMART request
  kStandby,      // the drive is spun down; nothing else was sent
  kSuspended,    // the kernel holds the device runtime-suspended; nothing was sent
  kUnreadable,   // the device could not be opened
};

struct DiskProbe {
  DiskProbeStatus status = DiskProbeStatus::kNoSmartData;
  DeviceError error = DeviceError::kNone;  // the first failure seen
  int systemError = 0;
  std::string errorText;                   // "Error %d in reading SMART Enabled flag" when enabling failed
  const char* source = "";                 // "smart" or "nvme-log" when read
  bool powerModeKnown = false;             // an ATA drive answered CHECK POWER MODE
  std::optional<AtaIdentity> identity;     // ATA drives whose IDENTIFY succeeded
  std::vector<SmartAttribute> attributes;  // ATA attribute records, slot order
  DiskAttributeReading reading;            // temperatures (in range, in order), hours, last raw
  // NVMe drives: {sensor number 1..8, °C} of each temperature sensor the
  // health log reports beside the composite, as reported (no range applied).
  std::vector<std::pair<int, int>> nvmeSensors;
};

DiskProbe ProbeAtaDisk(IAtaDevice& device);
DiskProbe ProbeNvmeDisk(INvmeDevice& device);

// A probe for a device that could not be opened.
DiskProbe UnreadableDisk(DeviceError error, int systemError);

// A probe for a disk left alone because the kernel has it runtime-suspended.
DiskProbe SuspendedDisk();

}  // namespace caldera
