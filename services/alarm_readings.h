#pragma once
// The readings the alarm judges, kind by kind: the hottest core, the
// graphics card, disk 0 and the motherboard (single-precision; without cores
// the CPU is no reading), and the texts of the desktop notice.
#include <string>

#include "model/sensor_records.h"
#include "model/settings.h"
#include "services/alarm_rules.h"

namespace caldera {

AlarmReadings AlarmReadingsOf(const SensorRecords& records);

// Some kind is at or over the one limit.
bool TemperatureOverLimit(const SensorRecords& records, int32_t limit);

// One line per raised kind ("硬盘 温度 61℃，超过警戒值 60℃"), then the memory
// load when it is at "UsageMost".
std::string DescribeRaise(const AlarmReadings& readings, const AlarmRuleLimits& limits, const AlarmRuleState& state,
                          int32_t memoryLoad, int32_t usageMost);

}  // namespace caldera
