#pragma once
// Runs every sensor source once and gathers what it found, for the one-shot
// `caldera --sensors` print.
#include "model/sensor_records.h"
#include "sensors/sensor_report.h"

namespace caldera {

class SystemSensors;

// Reads through the program's own sensor parts (the ones the window's run
// uses) with the range rules discovery applies: hardware access, the core
// records with their TjMax, one CPU pass, graphics, disks, the board source,
// then identity, usage and memory. records must be the ones sensors was
// built over. Messages the parts raise go to sensors' message sink. Without
// any temperature the report carries the hint for the machine.
SensorReport CollectSensorReport(SystemSensors& sensors, SensorRecords& records);

}  // namespace caldera
