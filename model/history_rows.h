#pragma once
// What the history store keeps: raw two-second samples for a day, and one
// row per minute with the minimum, average and maximum of its samples for a
// month. Times are UTC seconds. seq only grows; segment grows whenever a
// sample's time is not after the one before it (a clock set back), so rows
// are read in the order they were taken, never in a wrong clock order.
#include <cstdint>
#include <vector>

#include "model/history_reading.h"

namespace caldera {

inline constexpr int64_t kHistoryRawSeconds = 24 * 3600;          // raw samples are kept a day
inline constexpr int64_t kHistoryMinuteSeconds = 30 * 24 * 3600;  // minute rows a month
// Whatever the clock does, the store holds no more rows than this: a day of
// two-second samples and a month of minutes, with a tenth to spare.
inline constexpr int64_t kHistoryRawRowLimit = kHistoryRawSeconds / 2 * 11 / 10;
inline constexpr int64_t kHistoryMinuteRowLimit = kHistoryMinuteSeconds / 60 * 11 / 10;
// Samples further apart than this are drawn with a gap between them.
inline constexpr int64_t kHistoryGapSeconds = 10;

struct HistoryStamp {
  int64_t seq = 0;
  int64_t time = 0;
  int64_t segment = 0;
  bool operator==(const HistoryStamp&) const = default;
};

struct StoredSample {
  HistoryStamp stamp;
  HistoryValues values;
};

struct MinuteRow {
  int64_t segment = 0;
  int64_t minute = 0;  // UTC seconds at the minute's start
  int32_t samples = 0;
  HistoryValues minimum, average, maximum;
};

// What a range of the history reads: raw rows, or minute rows beyond a day.
struct HistoryTable {
  bool perMinute = false;
  std::vector<StoredSample> samples;  // when !perMinute
  std::vector<MinuteRow> minutes;     // when perMinute
};

// The start of the minute that holds time (also before 1970).
inline int64_t MinuteStart(int64_t time) {
  const int64_t rest = time % 60;
  return time - (rest < 0 ? rest + 60 : rest);
}

// Whether the graph and the exports show a gap between two samples in order.
inline bool IsHistoryGap(const HistoryStamp& before, const HistoryStamp& after) {
  return after.segment != before.segment || after.time - before.time > kHistoryGapSeconds;
}

}  // namespace caldera
