#pragma once
// The sensor operations the sampling timers and discovery call. The real set
// is built from the sensor back ends; tests inject their own. Each reader
// leaves its output unchanged when it could not read anything.
#include <functional>

#include "model/sensor_records.h"

namespace caldera {

class ISensorReaders {
 public:
  virtual ~ISensorReaders() = default;

  // One CPU reading for the package or core 0, no per-core selection.
  virtual void ReadCpuTemperature(int coreIndex, double& value) = 0;
  // The per-core pass: reads core 0..coreCount-1 into one shared value (a
  // core whose read fails repeats the previous core's value) and hands each
  // core's value to perCore.
  virtual void SampleCoreTemperatures(int coreCount, const std::function<void(int core, double value)>& perCore) = 0;
  // AMD graphics temperature (degrees), only meaningful when AdlAvailable.
  virtual void ReadAdlTemperature(double& celsius) = 0;
  // Temperature of the last NVIDIA adapter read successfully.
  virtual void ReadNvidiaTemperature(int& current, int& minimum, int& maximum) = 0;
  // Whole-processor usage in percent; 0 on the first call.
  virtual int GetCpuUsage() = 0;
  virtual MemoryStatus ReadMemoryStatus() = 0;
};

}  // namespace caldera
