/*
 * Gathers one temperature per alarm kind from the sensor records into an array that the alarm
 * rules judge by index.
 */
#include "services/alarm_readings.h"

#include <cmath>

namespace caldera {
namespace {

float HottestCoreCelsius(const SensorRecords& records) {
  float hottest = std::nanf("");
  for (const auto& core : records.cores) {
    const float t = core->current;
    // A core that reads NaN is passed over: it never compares greater, and a NaN hottest yields to
    // the next core.
    if (std::isnan(hottest) || t > hottest) hottest = t;
  }
  return hottest;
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

}  // namespace caldera
