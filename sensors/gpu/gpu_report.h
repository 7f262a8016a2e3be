#pragma once
// The graphics part of the one-shot sensor report: one note per graphics
// card with its name, every temperature the AMD and NVIDIA readers find, and
// a note for each adapter left asleep or source that is missing.
#include <string>

#include "sensors/sensor_report.h"
#include "sensors/system_root.h"

namespace caldera {

void AppendGpuReadings(SensorReport& report, const SystemRoot& root);
// The same with a given NVML library file (tests load a stand-in).
void AppendGpuReadings(SensorReport& report, const SystemRoot& root, const std::string& nvmlLibrary);

}  // namespace caldera
