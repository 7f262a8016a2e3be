/*
 * Folds temperature readings into running statistics and turns the current values into history
 * samples. The field views hold references into a record, so one update routine serves every kind
 * and writes straight through. InitStat should take the first reading: UpdateStat alone keeps a
 * fresh record's zero minimum under positive readings unless zero counts as unset.
 */
#include "model/sensor_records.h"

namespace caldera {

StatFields Fields(SensorStat& s) { return {s.current, s.maximum, s.minimum, s.average, s.count}; }
StatFields Fields(CoreRecord& c) { return {c.current, c.maximum, c.minimum, c.average, c.count}; }
StatFields DiskFields(DiskTable& d, int i) {
  return {d.current[i], d.maximum[i], d.minimum[i], d.average[i], d.count[i]};
}

void InitStat(StatFields stat, float t) {
  stat.current = t;
  stat.maximum = t;
  stat.minimum = t;
  stat.average = t;
  stat.count = 1;
}

void UpdateStat(StatFields stat, float t, bool zeroMinimumIsUnset) {
  const int32_t n = stat.count;
  stat.current = t;
  if (t > stat.maximum) stat.maximum = t;
  if (t < stat.minimum || (zeroMinimumIsUnset && stat.minimum == 0.0f)) stat.minimum = t;
  // Single-precision running mean, as every record field is a 32-bit float.
  float average = (t + float(n) * stat.average.get()) / float(n + 1);
  // A disk started at 0 that then reads 40 gets minimum 40 but mean (40 + 0) / 2 = 20, so the mean
  // is raised to 40.
  if (average < stat.minimum) average = stat.minimum;
  stat.average = average;
  stat.count = n + 1;
}

int32_t HottestCore(const SensorRecords& records) {
  if (records.cores.empty()) return 0;
  // Starting from the first core, not from 0, keeps the result negative when every core is well
  // below zero.
  int32_t hottest = static_cast<int32_t>(records.cores[0]->current.get());
  for (const auto& core : records.cores) {
    const float current = core->current;
    if (float(hottest) < current) hottest = static_cast<int32_t>(current);
  }
  return hottest;
}

float HistoryDisk(const DiskTable& disks) {
  if (disks.diskCount > 1 && disks.current[0] == 0.0f) return disks.current[1];
  return disks.current[0];
}

HistorySample MakeHistorySample(const SensorRecords& records) {
  return {HottestCore(records), static_cast<int32_t>(records.gpu.current.get()),
          static_cast<int32_t>(HistoryDisk(records.disks)), static_cast<int32_t>(records.board.current.get())};
}

void AppendHistory(HistoryBuffer& history, HistorySample sample) {
  if (history.size() >= kHistoryCapacity) history.pop_front();
  history.push_back(sample);
}

}  // namespace caldera
