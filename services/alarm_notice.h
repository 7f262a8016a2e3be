#pragma once
// The texts of the alarm's desktop notice: on raise a line per raised kind
// ("硬盘 温度 61℃，超过警戒值 60℃"), per stopped fan ("风扇 CPU_FAN 已停转")
// and the memory load when it is at "UsageMost"; on clear the fixed line and
// a line per fan the raise named. Readings go by the user's names where they
// renamed them.
#include <array>
#include <string>
#include <vector>

#include "model/sensor_choices.h"
#include "model/sensor_records.h"
#include "services/alarm_rules.h"

namespace caldera {

struct AlarmRaiseFacts {
  AlarmReadings readings{};
  AlarmRuleLimits limits;
  AlarmRuleState state{};
  std::array<std::string, kAlarmKindCount> kindNames;  // AlarmKindNames
  std::vector<std::string> stoppedFans;                // the raised fans' names
  int32_t memoryLoad = 0;
  int32_t usageMost = 0;
};
std::string DescribeRaise(const AlarmRaiseFacts& facts);

struct FanClearLine {
  std::string name;
  bool turning = false;  // turning again, else gone, asleep or no longer marked
};
// readings: the raise named a temperature or the memory load (then the fixed
// line comes first); a notice with no fan has the fixed line alone.
std::string DescribeClear(bool readings, const std::vector<FanClearLine>& fans);

// Each kind by the user's name of the reading the last pass took for it from
// the sensor window's choice, where they renamed it; else the kind's word
// ("CPU", "硬盘"), also for the automatic sources.
std::array<std::string, kAlarmKindCount> AlarmKindNames(const SensorRecords& records);

// A fan by its DisplayName; by its key when it is not in the inventory.
std::string FanNoticeName(const SensorInventory& inventory, const SensorChoices& choices, const std::string& key);

}  // namespace caldera
