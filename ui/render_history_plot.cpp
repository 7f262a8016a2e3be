/*
 * Paints one plot per history kind, stacked over a shared time axis, and answers which plot and
 * column lie under the pointer. HistoryPlotArea supplies the geometry for both, so the crosshair
 * meets the pointer only if painting and hit test get the same width and height. Within a plot,
 * ValueRow turns values into rows for the grid, curve, threshold and read-out, which keeps them
 * aligned; columns are counted from the area's left edge.
 */
#include "ui/render_history_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/history_kinds.h"
#include "ui/main_window_colours.h"

namespace caldera {
namespace {

namespace colours = main_window_colours;

constexpr Argb kGround = MakeArgb(255, 24, 28, 36);
constexpr Argb kPlotGround = MakeArgb(255, 30, 35, 45);
constexpr Argb kGrid = MakeArgb(255, 52, 58, 70);
constexpr Argb kReadOutGround = MakeArgb(230, 40, 46, 58);
constexpr uint8_t kBandAlpha = 90;
constexpr int kLeftMargin = 40, kRightMargin = 10, kTopMargin = 6, kTimeLabels = 24, kPlotGap = 8;
// Must be at least 2, since DrawValueGrid divides by kValueLines - 1.
constexpr int kValueLines = 3;  // the grid's value lines per plot, the bottom one included

bool IsUsage(HistoryKind kind) { return kind == kHistoryCpuUsage || kind == kHistoryMemoryLoad; }

// Maps axisLow to the area's last row and axisHigh to its first; values outside the axis land on
// the nearer edge. With rows 10 to 109 and an axis from 20 to 70, the value 45 has share 0.5,
// rounds to 50 rows up and gives row 59. The span of at least 1 prevents a division by zero on a
// flat axis.
int ValueRow(const HistoryPlot& plot, PixelRect area, float value) {
  const float span = std::max(plot.axisHigh - plot.axisLow, 1.0f);
  const float share = std::clamp((value - plot.axisLow) / span, 0.0f, 1.0f);
  return area.bottom - 1 - static_cast<int>(std::lround(share * static_cast<float>(area.Height() - 1)));
}

std::string ValueText(float value, bool usage) {
  char text[24];
  std::snprintf(text, sizeof text, usage ? "%.1f%%" : "%.1f℃", static_cast<double>(value));
  return text;
}

void DrawValueGrid(ICanvas& canvas, PixelRect area, const HistoryPlot& plot) {
  for (int i = 0; i < kValueLines; ++i) {
    // An axis from 0 to 100 gives lines at 0, 50 and 100.
    const float value = plot.axisLow + (plot.axisHigh - plot.axisLow) * static_cast<float>(i) / (kValueLines - 1);
    const int y = ValueRow(plot, area, value);
    canvas.Line({area.left, y}, {area.right - 1, y}, kGrid, 1);
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    const int top = std::clamp(y - 8, area.top - 4, area.bottom - 14);
    canvas.DrawText({0, top, area.left - 4, top + 18}, text, colours::kGrey, TextAlign::kRight);
  }
}

void DrawTimeGrid(ICanvas& canvas, PixelRect area, const std::vector<HistoryTick>& ticks) {
  for (const HistoryTick& tick : ticks) {
    const int x = area.left + tick.column;
    canvas.Line({x, area.top}, {x, area.bottom - 1}, kGrid, 1);
  }
}

void DrawTimeLabels(ICanvas& canvas, PixelRect lowest, const std::vector<HistoryTick>& ticks) {
  for (const HistoryTick& tick : ticks) {
    const int x = lowest.left + tick.column;
    canvas.DrawText({x - 40, lowest.bottom + 4, x + 40, lowest.bottom + 22}, tick.label, colours::kGrey,
                    TextAlign::kCentre);
  }
}

// Each run is drawn by itself, so the gaps between runs stay open. The low-to-high bands go down
// while the points are collected, and the line of averages then covers them.
void DrawCurve(ICanvas& canvas, PixelRect area, const HistoryPlot& plot, Argb line) {
  // Replaces the line's alpha with 90: 0xFF3366CC becomes 0x5A3366CC.
  const Argb band = (Argb{kBandAlpha} << 24) | (line & 0xFFFFFF);
  std::vector<PixelPoint> points;
  for (const HistoryPlotRun& run : plot.runs) {
    points.clear();
    for (const HistoryPlotPoint& point : run) {
      const int x = area.left + point.column;
      const int top = ValueRow(plot, area, point.high), bottom = ValueRow(plot, area, point.low);
      if (bottom > top) canvas.Line({x, top}, {x, bottom}, band, 1);
      points.push_back({x, ValueRow(plot, area, point.average)});
    }
    // A single point has no segment to join, so a line from the point to itself marks it.
    if (points.size() == 1) canvas.Line(points[0], points[0], line, 1);
    else canvas.Polyline(points, line, 1);
  }
}

void DrawReadOut(ICanvas& canvas, PixelRect area, const HistoryPlotsView& view, HistoryKind kind, int column) {
  const HistoryPlot& plot = view.plots[kind];
  const int x = area.left + column;
  const int64_t time = HistoryPlotColumnTime(column, plot.from, plot.to, plot.width);
  // The offset is looked up for the column's own time, so it may differ from column to column.
  std::string text = HistoryLocalDateTime(time + view.offsetAt(time));
  // In a gap the read-out shows the time alone, without the horizontal hair.
  if (const auto point = HistoryPointAt(plot, column)) {
    const int y = ValueRow(plot, area, point->average);
    canvas.Line({area.left, y}, {area.right - 1, y}, kHistoryCrosshairColour, 1);
    text += "  " + ValueText(point->average, IsUsage(kind));
    if (point->high > point->low)
      text += " (" + ValueText(point->low, IsUsage(kind)) + " ~ " + ValueText(point->high, IsUsage(kind)) + ")";
  }
  const TextExtent extent = canvas.MeasureText(text);
  const int boxWidth = extent.width + 8;
  // The box goes right of the crosshair and flips to the left when it would pass the area's edge.
  // With x 300, a box 150 wide and the edge at 390, 308 + 150 is too far, so it starts at 142.
  const int left = x + 8 + boxWidth <= area.right ? x + 8 : std::max(area.left, x - 8 - boxWidth);
  const PixelRect box{left, area.top + 2, left + boxWidth, area.top + 4 + extent.height};
  canvas.Fill(box, kReadOutGround);
  canvas.DrawText({box.left, box.top + 1, box.right, box.bottom}, text, colours::kWhite, TextAlign::kCentre);
}

// The order of drawing matters: the ground fill would erase whatever came before it, and the
// name's patch has to cover the grid, curve and threshold already there.
void DrawPlot(ICanvas& canvas, PixelRect area, const HistoryPlotsView& view, HistoryKind kind) {
  const HistoryPlot& plot = view.plots[kind];
  const Argb line = HistoryKindColour(kind, view.settings);
  canvas.Fill(area, kPlotGround);
  DrawValueGrid(canvas, area, plot);
  DrawTimeGrid(canvas, area, view.ticks);
  DrawCurve(canvas, area, plot, line);
  // A threshold beyond the axis is still drawn, on the edge row, because ValueRow clamps it.
  const int threshold = ValueRow(plot, area, plot.threshold);
  canvas.Line({area.left, threshold}, {area.right - 1, threshold}, view.settings.usageMostColor.Rgb() | 0xFF000000u, 1);
  // The name on a patch of ground of its own, above the grid and the threshold.
  const char* name = kHistoryKindNames[kind].name;
  const TextExtent extent = canvas.MeasureText(name);
  canvas.Fill({area.left + 1, area.top + 1, area.left + 9 + extent.width, area.top + 3 + extent.height}, kPlotGround);
  canvas.DrawText({area.left + 5, area.top + 2, area.right, area.top + 3 + extent.height}, name, line,
                  TextAlign::kLeft);
  // The column is checked against plot.width, the width the plot's data was made for, which need
  // not equal the area's.
  if (!view.pointer || view.pointer->column < 0 || view.pointer->column >= plot.width) return;
  const int x = area.left + view.pointer->column;
  canvas.Line({x, area.top}, {x, area.bottom - 1}, kHistoryCrosshairColour, 1);
  // The vertical hair crosses every plot at the same column, but only the plot under the pointer
  // gets the read-out.
  if (view.pointer->kind == kind) DrawReadOut(canvas, area, view, kind, view.pointer->column);
}

}  // namespace

// Shares the height left after margins, time labels and gaps equally among the kinds; a remainder
// of the division stays free at the bottom. The kind's numeric value is its place from the top. A
// width of 400 gives columns 40 to 389. The minimums keep an area from being empty, even if it
// then reaches past a tiny window.
PixelRect HistoryPlotArea(int width, int height, HistoryKind kind) {
  const int stacked = height - kTopMargin - kTimeLabels - (kHistoryKindCount - 1) * kPlotGap;
  const int plotHeight = std::max(2, stacked / kHistoryKindCount);
  const int top = kTopMargin + static_cast<int>(kind) * (plotHeight + kPlotGap);
  return {kLeftMargin, top, std::max(kLeftMargin + 1, width - kRightMargin), top + plotHeight};
}

// Margins and the gaps between plots belong to no plot and give nothing. At x 140 inside a plot
// the column is 100.
std::optional<HistoryPointer> HistoryPointerAt(int width, int height, PixelPoint at) {
  for (const HistoryKindName& kind : kHistoryKindNames) {
    const PixelRect area = HistoryPlotArea(width, height, kind.kind);
    if (area.Contains(at)) return HistoryPointer{at.x - area.left, kind.kind};
  }
  return std::nullopt;
}

// The top byte is forced to 0xFF, so the curve and name are opaque; kinds without a colour of
// their own share the normal usage colour.
Argb HistoryKindColour(HistoryKind kind, const Settings& settings) {
  switch (kind) {
    case kHistoryCpu: return settings.cpuColor.Rgb() | 0xFF000000u;
    case kHistoryGpu: return settings.graphicColor.Rgb() | 0xFF000000u;
    case kHistoryDisk: return settings.hardDiskColor.Rgb() | 0xFF000000u;
    case kHistoryBoard: return settings.motherBoardColor.Rgb() | 0xFF000000u;
    default: return settings.usageNormalColor.Rgb() | 0xFF000000u;
  }
}

// Finds only a point at exactly this column, not a neighbour. The binary search needs each run
// sorted by rising column. Runs are tried from the last, so a later run wins where two share a
// column.
std::optional<HistoryPlotPoint> HistoryPointAt(const HistoryPlot& plot, int column) {
  for (auto run = plot.runs.rbegin(); run != plot.runs.rend(); ++run) {
    const auto point = std::lower_bound(run->begin(), run->end(), column,
                                        [](const HistoryPlotPoint& p, int c) { return p.column < c; });
    if (point != run->end() && point->column == column) return *point;
  }
  return std::nullopt;
}

void RenderHistoryPlots(ICanvas& canvas, int width, int height, const HistoryPlotsView& view) {
  canvas.Fill({0, 0, width, height}, kGround);
  for (const HistoryKindName& kind : kHistoryKindNames) {
    DrawPlot(canvas, HistoryPlotArea(width, height, kind.kind), view, kind.kind);
  }
  // The labels hang below this kind's area, so it must stay the lowest plot; otherwise they would
  // fall on the one beneath.
  DrawTimeLabels(canvas, HistoryPlotArea(width, height, kHistoryMemoryLoad), view.ticks);
}

}  // namespace caldera
