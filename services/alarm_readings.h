#pragma once
// The readings the alarm judges, kind by kind: the hottest core, the
// graphics card, disk 0 and the motherboard (single-precision; without cores
// the CPU is no reading).
#include "model/sensor_records.h"
#include "model/settings.h"
#include "services/alarm_rules.h"

namespace caldera {

AlarmReadings AlarmReadingsOf(const SensorRecords& records);

// Some kind is at or over the one limit.
bool TemperatureOverLimit(const SensorRecords& records, int32_t limit);

}  // namespace caldera
