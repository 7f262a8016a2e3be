#pragma once
// Paints one plot of the window "历史记录" on a canvas: the dark ground, the
// value and time grid with their labels, the min-max band (a one-pixel
// column per point), the average line, the warning threshold and, under the
// pointer, the crosshair with its read-out. The plot's width in columns is
// the width of HistoryPlotArea.
#include <optional>
#include <vector>

#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/history_window_plot.h"
#include "ui/history_window_ticks.h"

namespace caldera {

struct HistoryPlotView {
  const HistoryPlot& plot;
  const std::vector<HistoryTick>& ticks;
  HistoryKind kind;
  const Settings& settings;
  std::optional<int> pointerColumn;  // the crosshair's column, when the pointer is over the plot
  UtcOffsetAt offsetAt;              // for the read-out's local time
};

// Where the plot's columns lie in a widget of that size.
PixelRect HistoryPlotArea(int width, int height);

// The line colour of kind: the graph's colours for the temperatures, the
// normal usage colour for the usages.
Argb HistoryKindColour(HistoryKind kind, const Settings& settings);

// The point drawn in column, if any (the last run that has one).
std::optional<HistoryPlotPoint> HistoryPointAt(const HistoryPlot& plot, int column);

void RenderHistoryPlot(ICanvas& canvas, int width, int height, const HistoryPlotView& view);

}  // namespace caldera
