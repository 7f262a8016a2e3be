// The plot of the window "历史记录": samples thinned to one point per pixel
// column, runs broken at gaps, the threshold by kind, and the time axis in
// local time.
#include "ui/history_window_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/recording_canvas.h"
#include "ui/history_window_ticks.h"
#include "ui/render_history_plot.h"

namespace caldera {
namespace {

// Checks how stored readings become a plot: samples or minute rows are folded into columns, split
// into runs at gaps, given an axis and time ticks, and finally painted with a crosshair. Small
// builders make the tables, with times counted from this one start, so a case can be worked out
// from offsets alone. The plot and tick tables run through BuildHistoryPlot and HistoryTimeTicks
// in loops that label failures with the case's text. The last test joins the steps: it builds a
// plot per kind, renders them to a recording canvas and sorts the recorded lines by the plot they
// start in.
constexpr int64_t kFrom = 1'700'000'000;

// Sets only the CPU value; the other kinds are left as StoredSample makes them. An empty cpu
// stands for a sample taken without that reading, and another segment number separates samples
// even where their times are close.
StoredSample Sample(int64_t time, std::optional<float> cpu, int64_t segment = 0) {
  StoredSample sample;
  sample.stamp = {time, time, segment};
  sample.values[kHistoryCpu] = cpu;
  return sample;
}

// Every row claims the same 30 samples, so the averages weigh the same when rows are folded.
MinuteRow Minute(int64_t minute, float low, float average, float high, int64_t segment = 0) {
  MinuteRow row;
  row.segment = segment;
  row.minute = minute;
  row.samples = 30;
  row.minimum[kHistoryCpu] = low;
  row.average[kHistoryCpu] = average;
  row.maximum[kHistoryCpu] = high;
  return row;
}

// The leading flag says which of the two lists holds the data: false for single samples, true for
// minute rows. The other list stays empty.
HistoryTable Raw(std::vector<StoredSample> samples) { return {false, std::move(samples), {}}; }
HistoryTable PerMinute(std::vector<MinuteRow> minutes) { return {true, {}, std::move(minutes)}; }

struct PlotCase {
  const char* what;
  HistoryTable table;
  int64_t seconds;  // the range, from kFrom
  int width;
  // Each inner list is one unbroken line, and each point in it is column, low, mean, high.
  std::vector<HistoryPlotRun> runs;
};

// A column is the offset times the width divided by the range: 6 s of 60 over 10 columns is column
// 1. The end of the range would give 10 and is put into column 9. For samples 10 s still joins and
// 12 s breaks; for minute rows 60 s joins and 120 s breaks. A break wins over folding, so two runs
// may both have a point in column 0, and after a clock change a later run may start further left.
TEST(HistoryPlot, ThinsToColumnsAndBreaksAtGaps) {
  const std::vector<PlotCase> cases = {
      {"samples of one column fold: lowest, mean, highest",
       Raw({Sample(kFrom, 40), Sample(kFrom + 2, 50), Sample(kFrom + 4, 45)}),
       60,
       10,
       {{{0, 40, 45, 50}}}},
      {"each column its own point",
       Raw({Sample(kFrom, 40), Sample(kFrom + 6, 50), Sample(kFrom + 12, 60)}),
       60,
       10,
       {{{0, 40, 40, 40}, {1, 50, 50, 50}, {2, 60, 60, 60}}}},
      {"10 s apart is no gap, 12 s is",
       Raw({Sample(kFrom, 40), Sample(kFrom + 10, 41), Sample(kFrom + 22, 42)}),
       60,
       60,
       {{{0, 40, 40, 40}, {10, 41, 41, 41}}, {{22, 42, 42, 42}}}},
      {"a gap inside one column starts a new run there",
       Raw({Sample(kFrom, 40), Sample(kFrom + 30, 50)}),
       600,
       10,
       {{{0, 40, 40, 40}}, {{0, 50, 50, 50}}}},
      {"a clock set back starts a new segment",
       Raw({Sample(kFrom + 20, 40), Sample(kFrom + 10, 50, 1)}),
       60,
       6,
       {{{2, 40, 40, 40}}, {{1, 50, 50, 50}}}},
      {"a sample without the kind breaks the line",
       Raw({Sample(kFrom, 40), Sample(kFrom + 2, std::nullopt), Sample(kFrom + 4, 42)}),
       60,
       30,
       {{{0, 40, 40, 40}}, {{2, 42, 42, 42}}}},
      {"samples outside the range are left out", Raw({Sample(kFrom - 2, 99), Sample(kFrom + 61, 99)}), 60, 10, {}},
      {"minutes fold min of mins, mean of averages, max of maxes",
       PerMinute({Minute(kFrom, 30, 40, 50), Minute(kFrom + 60, 20, 50, 55), Minute(kFrom + 120, 35, 60, 70)}),
       3600,
       10,
       {{{0, 20, 50, 70}}}},
      {"a missing minute is a gap",
       PerMinute({Minute(kFrom, 30, 40, 50), Minute(kFrom + 60, 30, 40, 50), Minute(kFrom + 180, 30, 40, 50)}),
       300,
       5,
       {{{0, 30, 40, 50}, {1, 30, 40, 50}}, {{3, 30, 40, 50}}}},
      {"the right edge falls in the last column", Raw({Sample(kFrom + 60, 40)}), 60, 10, {{{9, 40, 40, 40}}}},
  };
  for (const PlotCase& c : cases) {
    const HistoryPlot plot = BuildHistoryPlot(c.table, kHistoryCpu, kFrom, kFrom + c.seconds, c.width, 90);
    EXPECT_EQ(plot.runs, c.runs) << c.what;
  }
}

// A month of minutes on a plot 700 columns wide: one point per column, and a
// short peak (one minute an hour) is never thinned away.
TEST(HistoryPlot, AMonthOfMinutesIsAtMostOnePointPerColumn) {
  HistoryTable table{true, {}, {}};
  const int64_t month = kHistoryRangeSeconds[kHistoryLastMonth];
  // Over 30 days one of the 700 columns spans about 3703 s, a little more than the 3600 s between
  // peaks, so each column holds at least one row of 95. The row at the very end of the range is
  // included and must not open a column 700.
  for (int64_t t = kFrom; t <= kFrom + month; t += 60)
    table.minutes.push_back(Minute(t, 30, 40, (t - kFrom) % 3600 ? 50 : 95));
  const HistoryPlot plot = BuildHistoryPlot(table, kHistoryCpu, kFrom, kFrom + month, 700, 90);
  ASSERT_EQ(plot.runs.size(), 1u);
  EXPECT_EQ(plot.runs[0].size(), 700u);
  for (const HistoryPlotPoint& point : plot.runs[0]) EXPECT_EQ(point.high, 95) << point.column;
}

// Temperatures take mostTemp and usage kinds take usageMost. The axis starts at 0 and reaches
// above the highest reading, 110 for 104.5, but also up to the threshold, so an empty table with a
// threshold of 120 still ends at 120.
TEST(HistoryPlot, ThresholdAndAxisByKind) {
  Settings settings;
  settings.mostTemp = 85;
  settings.usageMost = 70;
  EXPECT_EQ(HistoryThreshold(kHistoryDisk, settings), 85);
  EXPECT_EQ(HistoryThreshold(kHistoryBoard, settings), 85);
  EXPECT_EQ(HistoryThreshold(kHistoryCpuUsage, settings), 70);
  EXPECT_EQ(HistoryThreshold(kHistoryMemoryLoad, settings), 70);
  const HistoryPlot hot = BuildHistoryPlot(Raw({Sample(kFrom, 104.5f)}), kHistoryCpu, kFrom, kFrom + 60, 10, 85);
  EXPECT_EQ(hot.axisLow, 0);
  EXPECT_EQ(hot.axisHigh, 110);
  const HistoryPlot high = BuildHistoryPlot(Raw({}), kHistoryCpu, kFrom, kFrom + 60, 10, 120);
  EXPECT_EQ(high.axisHigh, 120) << "the threshold line stays on the plot";
}

TEST(HistoryPlot, CrosshairTimeIsTheColumnsMiddle) {
  EXPECT_EQ(HistoryPlotColumnTime(0, kFrom, kFrom + 100, 10), kFrom + 5);
  EXPECT_EQ(HistoryPlotColumnTime(9, kFrom, kFrom + 100, 10), kFrom + 95);
  // Time and column must undo each other even when a column is no whole number of seconds: here it
  // is about 5.14 s, column 7 runs from 36 s to about 41.1 s, and its middle falls safely between.
  EXPECT_EQ(HistoryPlotColumn(HistoryPlotColumnTime(7, kFrom, kFrom + 3600, 700), kFrom, kFrom + 3600, 700), 7);
}

struct TickCase {
  const char* what;
  HistoryRange range;
  int64_t from;
  int64_t offset;  // seconds east of UTC, before the change
  int64_t change;  // UTC second the offset grows by an hour (0: never)
  std::vector<std::string> labels;
  int firstColumn;
};

// Ticks sit on round local times, not at round distances from the start. At -05:00 the range
// begins at 19:05, so 21:00 comes after 6900 s, and 6900 * 720 / 86400 = 57.5 gives column 57. In
// the summer time case the local clock jumps from 02:00 to 03:00 at 3300 s, so the 03:00 tick lies
// right on the change, in column 27.
TEST(HistoryTicks, WholeLocalTimesWithTheirLabels) {
  // 2024-03-31 00:05:00 UTC.
  constexpr int64_t kMarch31 = 1'711'843'500;
  const std::vector<TickCase> cases = {
      {"an hour: every ten minutes, UTC",
       kHistoryLastHour,
       kMarch31,
       0,
       0,
       {"00:10", "00:20", "00:30", "00:40", "00:50", "01:00"},
       60},
      {"an hour at +08:00",
       kHistoryLastHour,
       kMarch31,
       8 * 3600,
       0,
       {"08:10", "08:20", "08:30", "08:40", "08:50", "09:00"},
       60},
      {"a day at -05:00: every three hours",
       kHistoryLastDay,
       kMarch31,
       -5 * 3600,
       0,
       {"21:00", "00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00"},
       57},
      {"a week: local midnights",
       kHistoryLastWeek,
       kMarch31,
       8 * 3600,
       0,
       {"04-01", "04-02", "04-03", "04-04", "04-05", "04-06", "04-07"},
       68},
      {"a day across the start of summer time",
       kHistoryLastDay,
       kMarch31,
       3600,
       kMarch31 + 3300,
       {"03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00", "00:00"},
       27},
  };
  for (const TickCase& c : cases) {
    // The offset is asked for per moment, not once per range, which is what lets a range cross a
    // clock change.
    const UtcOffsetAt offsetAt = [&c](int64_t utc) { return c.offset + (c.change && utc >= c.change ? 3600 : 0); };
    const auto ticks = HistoryTimeTicks(c.range, c.from, c.from + kHistoryRangeSeconds[c.range], 720, offsetAt);
    std::vector<std::string> labels;
    for (const HistoryTick& tick : ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, c.labels) << c.what;
    ASSERT_FALSE(ticks.empty()) << c.what;
    EXPECT_EQ(ticks[0].column, c.firstColumn) << c.what;
  }
}

TEST(HistoryTicks, MonthTicksAndReadOut) {
  const auto ticks =
      HistoryTimeTicks(kHistoryLastMonth, 1'711'843'500, 1'711'843'500 + 30 * 86400, 600, [](int64_t) { return 0; });
  ASSERT_EQ(ticks.size(), 6u);
  // Month ticks are five days apart, counted in whole days of 86400 s because the offset is
  // constantly zero here.
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].time - ticks[i - 1].time, 5 * 86400);
  EXPECT_EQ(HistoryLocalDateTime(1'711'843'500), "03-31 00:05");
  EXPECT_EQ(HistoryLocalDateTime(951'782'400), "02-29 00:00") << "a leap day";
}

// The six plots painted: stacked without overlap over one set of columns;
// the pointer over the graphics card's plot draws the crosshair's time line
// in every plot, and the value line and the one read-out in that plot only.
TEST(HistoryPlots, StackedWithTheCrosshairAcrossAllAndTheReadOutInOne) {
  constexpr int kWidth = 700, kHeight = 600;
  Settings settings;
  HistoryTable table = Raw({Sample(kFrom, 40), Sample(kFrom + 2, 41)});
  // Both samples carry the same value, so the read-out is 55.5 whichever of them the pointer's
  // column is matched to.
  table.samples[0].values[kHistoryGpu] = 55.5f;
  table.samples[1].values[kHistoryGpu] = 55.5f;
  // One width serves for building all the plots; the loop below checks that each kind's area
  // really has it, since a column must mean the same time in every plot.
  const int columns = HistoryPlotArea(kWidth, kHeight, kHistoryCpu).Width();
  HistoryPlots plots;
  for (int kind = 0; kind < kHistoryKindCount; ++kind) {
    plots[size_t(kind)] = BuildHistoryPlot(table, HistoryKind(kind), kFrom, kFrom + 60, columns, 90);
  }
  const std::vector<HistoryTick> ticks;
  int previousBottom = 0;
  for (int kind = 0; kind < kHistoryKindCount; ++kind) {
    const PixelRect area = HistoryPlotArea(kWidth, kHeight, HistoryKind(kind));
    EXPECT_EQ(area.Width(), columns);
    EXPECT_GT(area.top, previousBottom) << "plot " << kind << " overlaps the one above";
    EXPECT_GT(area.Height(), 60);
    previousBottom = area.bottom;
  }
  EXPECT_LT(previousBottom, kHeight - 16) << "room for the time labels";

  const PixelRect gpu = HistoryPlotArea(kWidth, kHeight, kHistoryGpu);
  // The left edge of the area is column 0, and 5 pixels below its top is well inside the plot.
  const auto pointer = HistoryPointerAt(kWidth, kHeight, {gpu.left, gpu.top + 5});
  ASSERT_EQ(pointer, (HistoryPointer{0, kHistoryGpu}));
  EXPECT_EQ(HistoryPointerAt(kWidth, kHeight, {gpu.left, gpu.bottom + 2}), std::nullopt) << "between two plots";

  testing::RecordingCanvas canvas;
  RenderHistoryPlots(canvas, kWidth, kHeight, {plots, ticks, settings, pointer, [](int64_t) { return int64_t{0}; }});
  std::vector<int> timeLines(kHistoryKindCount, 0), valueLines(kHistoryKindCount, 0);
  std::vector<std::string> readOuts;
  for (const testing::CanvasCall& call : canvas.calls) {
    // The read-out: "MM-DD HH:MM  value".
    if (call.kind == testing::CallKind::kText && call.text.find("  ") != std::string::npos) {
      readOuts.push_back(call.text);
    }
    // The colour filter keeps other lines, such as the curves and the threshold, out of the
    // counts.
    if (call.kind != testing::CallKind::kLine || call.colour != kHistoryCrosshairColour) continue;
    for (int kind = 0; kind < kHistoryKindCount; ++kind) {
      const PixelRect area = HistoryPlotArea(kWidth, kHeight, HistoryKind(kind));
      if (!area.Contains(call.points[0])) continue;
      // Equal x at both ends means a vertical line, which marks the time; otherwise it is the
      // value line. The plot is found from the line's first point.
      if (call.points[0].x == call.points[1].x) ++timeLines[size_t(kind)];
      else ++valueLines[size_t(kind)];
    }
  }
  EXPECT_EQ(timeLines, std::vector<int>(kHistoryKindCount, 1));
  std::vector<int> onlyGpu(kHistoryKindCount, 0);
  onlyGpu[kHistoryGpu] = 1;
  EXPECT_EQ(valueLines, onlyGpu);
  ASSERT_EQ(readOuts.size(), 1u);
  EXPECT_TRUE(readOuts[0].ends_with("  55.5℃")) << readOuts[0];
}

}  // namespace
}  // namespace caldera
