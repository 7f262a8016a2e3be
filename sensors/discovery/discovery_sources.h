#pragma once
// The sources discovery, the board-and-disk loop and the rescan read from,
// besides the fast readers of ISensorReaders. Each returns "no reading" as a
// value of 0 or less and leaves its outputs unchanged when nothing was read.
#include <cstdint>
#include <string>
#include <vector>

#include "model/sensor_inventory.h"
#include "model/sensor_records.h"
#include "sensors/cpu/cpu_identity.h"

namespace caldera {

// One disk's temperature from the kernel's drive sensors.
struct DiskFallbackReading {
  double celsius = 0;  // 0 or less: none
  // A sensor read at most once per half hour to spare the drive, not read
  // this time: the disk is there and its record stands.
  bool spared = false;
  // A sensor read at most once per half hour: when this reading was taken,
  // steady-clock milliseconds; 0 for one read every pass.
  int64_t pacedReadAtMs = 0;
};

class IDiscoverySources {
 public:
  virtual ~IDiscoverySources() = default;

  virtual CpuIdentity IdentifyCpu() = 0;
  // The processor name with its core-count suffix; sets coreCount (>= 1).
  virtual std::string ReadProcessorName(int& coreCount) = 0;
  virtual float GetTjMax(const CpuIdentity& cpu, int coreCount) = 0;

  // Enumerates the disks, replaces the table's count and names and folds
  // every temperature in 1..149 into it. False when no disk gave any SMART
  // attribute at all, so the caller tries the fallback.
  virtual bool ReadDiskTemperatures(DiskTable& disks) = 0;
  // The next disk pass enumerates the disks and finds their sensors afresh
  // instead of reusing the last pass's (a hardware rescan).
  virtual void ForgetDiskLayout() {}
  // The kernel's drive sensors, asked when no SMART data could be read: one
  // reading per table index, for as many disks as it knows.
  virtual std::vector<DiskFallbackReading> ReadDiskTemperatureFallback() = 0;

  // Finds the board's monitor chip once; true when a driver was found.
  virtual bool DetectBoardChip() = 0;
  // The chip's board temperature: 0 without a chip, 200 when it has no
  // positive channel.
  virtual double ReadBoardTemperature() = 0;
  // The firmware's temperature probe, then the first thermal zone.
  virtual void ReadTemperatureProbe(double& celsius) = 0;
  virtual void ReadAcpiThermalZone(double& celsius) = 0;
  virtual std::string ReadBoardName() = 0;

  // The graphics side, re-read by the rescan.
  virtual std::string ReadGpuNames(int& adapterCount) = 0;
  virtual void UnloadAdl() = 0;
  virtual int LoadAdl() = 0;

  // Every reading of every source, for the inventory; called by the
  // board-and-disk pass after its own readings, so it reads no disk, port
  // chip or sleeping device the pass would not.
  virtual SensorInventory ReadInventory() { return {}; }
};

}  // namespace caldera
