#include "services/alarm_readings.h"

#include <cmath>
#include <cstdio>

#include "model/user_texts.h"

namespace caldera {
namespace {

float HottestCoreCelsius(const SensorRecords& records) {
  float hottest = std::nanf("");
  for (const auto& core : records.cores) {
    const float t = core->current;
    if (std::isnan(hottest) || t > hottest) hottest = t;
  }
  return hottest;
}

void AddLine(std::string& text, const char* line) {
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace

AlarmReadings AlarmReadingsOf(const SensorRecords& records) {
  return {HottestCoreCelsius(records), records.gpu.current, records.disks.current[0], records.board.current};
}

bool TemperatureOverLimit(const SensorRecords& records, int32_t limit) {
  AlarmRuleLimits one;
  one.limits.fill(limit);
  return AnyAtLimit(AlarmReadingsOf(records), one);
}

std::string DescribeRaise(const AlarmReadings& readings, const AlarmRuleLimits& limits, const AlarmRuleState& state,
                          int32_t memoryLoad, int32_t usageMost) {
  std::string text;
  char line[160];
  for (int k = 0; k < kAlarmKindCount; ++k) {
    if (!state[size_t(k)].raised) continue;
    std::snprintf(line, sizeof line, kAlarmNoticeTemperatureFormat, AlarmKindName(AlarmKind(k)),
                  double(readings[size_t(k)]), int(limits.limits[size_t(k)]));
    AddLine(text, line);
  }
  if (memoryLoad >= usageMost) {
    std::snprintf(line, sizeof line, kAlarmNoticeMemoryFormat, int(memoryLoad), int(usageMost));
    AddLine(text, line);
  }
  return text;
}

}  // namespace caldera
