#pragma once
// The graphics part of the one-shot sensor report: one note per graphics
// card with its name, every temperature the AMD and NVIDIA readers find, and
// a note for each adapter left asleep or source that is missing.
#include <string>

#include "sensors/gpu/gpu_sensors.h"
#include "sensors/sensor_report.h"

namespace caldera {

// Through the program's own graphics readers; a reading outside the range
// discovery accepts is a note, not a reading.
void AppendGpuReadings(SensorReport& report, GpuSensors& gpu);

}  // namespace caldera
