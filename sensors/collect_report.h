#pragma once
// Runs every sensor source once and gathers what it found, for the one-shot
// `caldera --sensors` print.
#include "sensors/sensor_report.h"
#include "sensors/system_root.h"

namespace caldera {

SensorReport CollectSensorReport(const SystemRoot& root);

}  // namespace caldera
