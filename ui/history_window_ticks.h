#pragma once
// The time axis of the window "历史记录": ticks at whole local times (every
// ten minutes for an hour, three hours for a day, a day for a week, five days
// for a month), each with its column and its label, "14:30" or "05-01".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/history_window_plot.h"

namespace caldera {

// The local time's offset from UTC, in seconds, at a UTC second.
using UtcOffsetAt = std::function<int64_t(int64_t utcSeconds)>;

struct HistoryTick {
  int column = 0;
  int64_t time = 0;  // UTC seconds
  std::string label;
  bool operator==(const HistoryTick&) const = default;
};

std::vector<HistoryTick> HistoryTimeTicks(HistoryRange range, int64_t from, int64_t to, int width,
                                          const UtcOffsetAt& offsetAt);

// Local seconds as "MM-DD HH:MM", what the crosshair reads out.
std::string HistoryLocalDateTime(int64_t localSeconds);

}  // namespace caldera
