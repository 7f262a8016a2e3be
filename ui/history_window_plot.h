#pragma once
// What the window "历史记录" draws for one kind over one range: the points
// of its plot, at most one per pixel column, in runs broken where the history
// has a gap; the warning threshold; and the value range of the axis. Raw
// two-second samples for a day or less, the per-minute rows beyond.
#include <array>
#include <cstdint>
#include <vector>

#include "model/history_rows.h"
#include "model/settings.h"

namespace caldera {

enum HistoryRange : int { kHistoryLastHour, kHistoryLastDay, kHistoryLastWeek, kHistoryLastMonth, kHistoryRangeCount };

inline constexpr std::array<int64_t, kHistoryRangeCount> kHistoryRangeSeconds = {3600, 24 * 3600, 7 * 24 * 3600,
                                                                                 30 * 24 * 3600};
inline bool HistoryRangeReadsMinutes(HistoryRange range) { return kHistoryRangeSeconds[range] > kHistoryRawSeconds; }

// One pixel column: the lowest, the mean of the averages and the highest of
// the samples or minutes that fall in it.
struct HistoryPlotPoint {
  int column = 0;
  float low = 0, average = 0, high = 0;
  bool operator==(const HistoryPlotPoint&) const = default;
};

// Points drawn joined; a new run starts after a gap.
using HistoryPlotRun = std::vector<HistoryPlotPoint>;

struct HistoryPlot {
  int64_t from = 0, to = 0;  // UTC seconds at the left edge and the right edge
  int width = 0;             // pixel columns
  std::vector<HistoryPlotRun> runs;
  float threshold = 0;                // the warning line
  float axisLow = 0, axisHigh = 100;  // the value range the plot spans
};

// The column that time falls in, 0 ... width - 1.
int HistoryPlotColumn(int64_t time, int64_t from, int64_t to, int width);
// The time at the middle of column x: what the crosshair reads out.
int64_t HistoryPlotColumnTime(int x, int64_t from, int64_t to, int width);

// The kind's warning limit for the temperatures ("MostTemp" until set on
// its own), UsageMost for the usage kinds.
float HistoryThreshold(HistoryKind kind, const Settings& settings);

// The plot of kind over [from, to] from what the store read, thinned to the
// width's pixel columns. A sample without a value for kind breaks the line
// as a gap does.
HistoryPlot BuildHistoryPlot(const HistoryTable& table, HistoryKind kind, int64_t from, int64_t to, int width,
                             float threshold);

}  // namespace caldera
