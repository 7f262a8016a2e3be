#include "services/alarm_readings.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "model/user_texts.h"

namespace caldera {
namespace {

struct Reading {
  const char* name;
  float celsius;
};

// Without cores the CPU takes no part.
std::optional<float> HottestCoreCelsius(const SensorRecords& records) {
  std::optional<float> hottest;
  for (const auto& core : records.cores) {
    const float t = core->current;
    if (!hottest || t > *hottest) hottest = t;
  }
  return hottest;
}

std::vector<Reading> Temperatures(const SensorRecords& records) {
  std::vector<Reading> readings;
  if (const auto cpu = HottestCoreCelsius(records)) readings.push_back({kAlarmReadingCpu, *cpu});
  readings.push_back({kAlarmReadingGpu, records.gpu.current});
  readings.push_back({kAlarmReadingDisk, records.disks.current[0]});
  readings.push_back({kAlarmReadingBoard, records.board.current});
  return readings;
}

// NaN compares false, so it never counts as over.
bool AtOrAbove(float celsius, int32_t limit) { return celsius >= float(limit); }

}  // namespace

bool TemperatureOverLimit(const SensorRecords& records, int32_t mostTemp) {
  for (const Reading& r : Temperatures(records)) {
    if (AtOrAbove(r.celsius, mostTemp)) return true;
  }
  return false;
}

std::string DescribeReadingsOverLimit(const SensorRecords& records, const Settings& settings) {
  std::string text;
  char line[160];
  for (const Reading& r : Temperatures(records)) {
    if (!AtOrAbove(r.celsius, settings.mostTemp)) continue;
    std::snprintf(line, sizeof line, kAlarmNoticeTemperatureFormat, r.name, double(r.celsius), int(settings.mostTemp));
    if (!text.empty()) text += '\n';
    text += line;
  }
  const int32_t load = records.memory.load;
  if (load >= settings.usageMost) {
    std::snprintf(line, sizeof line, kAlarmNoticeMemoryFormat, int(load), int(settings.usageMost));
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace caldera
