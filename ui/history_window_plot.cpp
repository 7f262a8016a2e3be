/*
 * Thins history rows to what a plot can draw, at most one point per pixel column in a run.
 * BuildHistoryPlot hands each row that has the kind's value to PlotBuilder, which finds the
 * column, opens a new run after a gap and lets ColumnFold merge rows that share a column. The last
 * column stays in the fold until Finish pushes it, so Finish has to follow the last row. The axis
 * is fitted after that, from the finished points.
 */
#include "ui/history_window_plot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/alarm_options.h"

namespace caldera {
namespace {

// HistoryThreshold casts a temperature's HistoryKind to AlarmKind by number, so the two enums have
// to number the temperatures alike.
static_assert(int(kHistoryBoard) == int(AlarmKind::kBoard), "temperature kinds follow the alarm's kinds");

// One sample or one minute row on its way into a column.
struct PlotInput {
  int64_t time;
  int64_t segment;
  float low, average, high;
};

// Folds the inputs of one column of one run.
class ColumnFold {
 public:
  void Start(int column, const PlotInput& in) {
    point_ = {column, in.low, in.average, in.high};
    averageSum_ = in.average;
    count_ = 1;
  }
  void Add(const PlotInput& in) {
    point_.low = std::min(point_.low, in.low);
    point_.high = std::max(point_.high, in.high);
    averageSum_ += in.average;
    ++count_;
  }
  HistoryPlotPoint Point() const {
    HistoryPlotPoint point = point_;
    // Each input weighs the same: averages of 40 and 50 give 45.
    point.average = static_cast<float>(averageSum_ / count_);
    return point;
  }
  int column() const { return point_.column; }

 private:
  HistoryPlotPoint point_;
  double averageSum_ = 0;
  int count_ = 0;
};

class PlotBuilder {
 public:
  PlotBuilder(HistoryPlot& plot, int64_t gapSeconds) : plot_(plot), gapSeconds_(gapSeconds) {}

  // Inputs in the order they were taken.
  void Add(const PlotInput& in) {
    if (in.time < plot_.from || in.time > plot_.to) return;
    const int column = HistoryPlotColumn(in.time, plot_.from, plot_.to, plot_.width);
    // The distance is measured from the previous input, not from the column's start. A new segment
    // breaks the line however close the times are.
    const bool gap = !last_ || last_->segment != in.segment || in.time - last_->time > gapSeconds_;
    if (gap) {
      // Finish writes to runs.back(), so it has to run before the new run is added.
      Finish();
      plot_.runs.emplace_back();
      fold_.Start(column, in);
      open_ = true;
    } else if (column != fold_.column()) {
      plot_.runs.back().push_back(fold_.Point());
      fold_.Start(column, in);
    } else {
      fold_.Add(in);
    }
    last_ = in;
  }
  // A sample without the kind's value.
  void Break() {
    // With last_ empty, the next input counts as a gap. A second Break in a row pushes nothing, as
    // open_ is already false.
    Finish();
    last_.reset();
  }
  void Finish() {
    if (open_) plot_.runs.back().push_back(fold_.Point());
    open_ = false;
  }

 private:
  HistoryPlot& plot_;
  int64_t gapSeconds_;
  std::optional<PlotInput> last_;
  ColumnFold fold_;
  bool open_ = false;
};

// Whole tens around the values and the threshold, at least 0 ... 100.
void FitAxis(HistoryPlot& plot) {
  float low = 0, high = std::max(100.0f, plot.threshold);
  for (const HistoryPlotRun& run : plot.runs) {
    for (const HistoryPlotPoint& point : run) {
      low = std::min(low, point.low);
      high = std::max(high, point.high);
    }
  }
  // A low of -3 gives -10 and a high of 101 gives 110.
  plot.axisLow = std::floor(low / 10) * 10;
  plot.axisHigh = std::ceil(high / 10) * 10;
}

}  // namespace

int HistoryPlotColumn(int64_t time, int64_t from, int64_t to, int width) {
  if (width <= 0 || to <= from) return 0;
  // For 0 ... 3600 on 600 columns, time 1800 falls in column 300; time 3600 would give 600 and is
  // clamped to 599.
  const int64_t column = (time - from) * width / (to - from);
  return static_cast<int>(std::clamp<int64_t>(column, 0, width - 1));
}

int64_t HistoryPlotColumnTime(int x, int64_t from, int64_t to, int width) {
  if (width <= 0) return from;
  // Doubling both sides keeps the half column in whole numbers: column 0 of 600 over 3600 s gives
  // 3600 / 1200 = 3 s.
  return from + ((2 * int64_t{x} + 1) * (to - from)) / (2 * int64_t{width});
}

float HistoryThreshold(HistoryKind kind, const Settings& settings) {
  const bool usage = kind == kHistoryCpuUsage || kind == kHistoryMemoryLoad;
  return static_cast<float>(usage ? settings.usageMost : AlarmLimitOf(settings, AlarmKind(int(kind))));
}

HistoryPlot BuildHistoryPlot(const HistoryTable& table, HistoryKind kind, int64_t from, int64_t to, int width,
                             float threshold) {
  HistoryPlot plot;
  plot.from = from;
  plot.to = to;
  plot.width = std::max(width, 0);
  plot.threshold = threshold;
  // With no columns or no time span there are no runs, but the axis is still fitted to the
  // threshold.
  if (plot.width > 0 && to > from) {
    // A minute row stands for its whole minute: the next one follows 60 s on.
    PlotBuilder builder(plot, table.perMinute ? 60 + kHistoryGapSeconds : kHistoryGapSeconds);
    if (table.perMinute) {
      for (const MinuteRow& row : table.minutes) {
        if (row.minimum[kind] && row.average[kind] && row.maximum[kind]) {
          builder.Add({row.minute, row.segment, *row.minimum[kind], *row.average[kind], *row.maximum[kind]});
        } else {
          builder.Break();
        }
      }
    } else {
      for (const StoredSample& sample : table.samples) {
        if (const auto& value = sample.values[kind]) {
          builder.Add({sample.stamp.time, sample.stamp.segment, *value, *value, *value});
        } else {
          builder.Break();
        }
      }
    }
    builder.Finish();
  }
  FitAxis(plot);
  return plot;
}

}  // namespace caldera
