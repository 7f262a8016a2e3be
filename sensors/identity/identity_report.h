#pragma once
// The identity, board-fallback, usage and memory part of the one-shot
// `caldera --sensors` report.
#include <chrono>

#include "sensors/sensor_report.h"
#include "sensors/system_root.h"

namespace caldera {

// Appends what these sources find below root: processor name and physical
// core count, mainboard name (as notes), the thermal-zone board fallback
// temperature, CPU usage over usageInterval (two samples of /proc/stat) and
// the memory load, total and available size; a note for each source that
// could not be read and why.
void AppendIdentityReadings(SensorReport& report, const SystemRoot& root, std::chrono::milliseconds usageInterval);

// The same with a 200 ms usage interval.
void AppendIdentityReadings(SensorReport& report, const SystemRoot& root);

}  // namespace caldera
