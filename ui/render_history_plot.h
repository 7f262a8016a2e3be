#pragma once
// Paints the window "历史记录" on a canvas: one plot per kind stacked over a
// shared time axis, each with the dark ground, its value grid and labels,
// its name, the min-max band (a one-pixel column per point), the average
// line and the warning threshold. Under the pointer, a crosshair spans every
// plot at the pointer's time; the plot the pointer is over also gets the
// value line and the read-out of time and value. Every plot is as wide, in
// columns, as HistoryPlotArea.
#include <array>
#include <optional>
#include <vector>

#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/history_window_plot.h"
#include "ui/history_window_ticks.h"

namespace caldera {

using HistoryPlots = std::array<HistoryPlot, kHistoryKindCount>;

inline constexpr Argb kHistoryCrosshairColour = MakeArgb(200, 230, 230, 240);

// Where the pointer is: a column of the shared time axis, over one plot.
struct HistoryPointer {
  int column = 0;
  HistoryKind kind = kHistoryCpu;
  bool operator==(const HistoryPointer&) const = default;
};

struct HistoryPlotsView {
  const HistoryPlots& plots;
  const std::vector<HistoryTick>& ticks;
  const Settings& settings;
  std::optional<HistoryPointer> pointer;
  UtcOffsetAt offsetAt;  // for the read-out's local time
};

// Where the columns of kind's plot lie in a picture of that size.
PixelRect HistoryPlotArea(int width, int height, HistoryKind kind);
// The plot and column under a point of the picture, if any.
std::optional<HistoryPointer> HistoryPointerAt(int width, int height, PixelPoint at);

// The line colour of kind: the graph's colours for the temperatures, the
// normal usage colour for the usages.
Argb HistoryKindColour(HistoryKind kind, const Settings& settings);

// The point drawn in column, if any (the last run that has one).
std::optional<HistoryPlotPoint> HistoryPointAt(const HistoryPlot& plot, int column);

void RenderHistoryPlots(ICanvas& canvas, int width, int height, const HistoryPlotsView& view);

}  // namespace caldera
