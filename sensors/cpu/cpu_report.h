#pragma once
// The CPU part of the one-shot `caldera --sensors` report.
#include "sensors/sensor_report.h"
#include "sensors/system_root.h"

namespace caldera {

// One "cpu" reading per physical core ("Core 0", ...) with the source that
// gave it, and a note for each source that could not be used and why.
void AppendCpuReadings(SensorReport& report, const SystemRoot& root);

}  // namespace caldera
