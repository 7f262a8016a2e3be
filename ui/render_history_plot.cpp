#include "ui/render_history_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/main_window_colours.h"

namespace caldera {
namespace {

namespace colours = main_window_colours;

constexpr Argb kGround = MakeArgb(255, 24, 28, 36);
constexpr Argb kGrid = MakeArgb(255, 52, 58, 70);
constexpr Argb kCrosshair = MakeArgb(200, 230, 230, 240);
constexpr Argb kReadOutGround = MakeArgb(230, 40, 46, 58);
constexpr uint8_t kBandAlpha = 90;
constexpr int kLeftMargin = 40, kRightMargin = 10, kTopMargin = 8, kBottomMargin = 24;
constexpr int kValueLines = 5;  // the grid's value lines, the bottom one included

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

void DrawGrid(ICanvas& canvas, PixelRect area, const HistoryPlotView& view) {
  const HistoryPlot& plot = view.plot;
  for (int i = 0; i < kValueLines; ++i) {
    const float value = plot.axisLow + (plot.axisHigh - plot.axisLow) * static_cast<float>(i) / (kValueLines - 1);
    const int y = ValueRow(plot, area, value);
    canvas.Line({area.left, y}, {area.right - 1, y}, kGrid, 1);
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    canvas.DrawText({0, y - 8, area.left - 4, y + 10}, text, colours::kGrey, TextAlign::kRight);
  }
  for (const HistoryTick& tick : view.ticks) {
    const int x = area.left + tick.column;
    canvas.Line({x, area.top}, {x, area.bottom - 1}, kGrid, 1);
    canvas.DrawText({x - 40, area.bottom + 4, x + 40, area.bottom + 22}, tick.label, colours::kGrey,
                    TextAlign::kCentre);
  }
}

void DrawCurve(ICanvas& canvas, PixelRect area, const HistoryPlotView& view) {
  const Argb line = HistoryKindColour(view.kind, view.settings);
  const Argb band = (Argb{kBandAlpha} << 24) | (line & 0xFFFFFF);
  std::vector<PixelPoint> points;
  for (const HistoryPlotRun& run : view.plot.runs) {
    points.clear();
    for (const HistoryPlotPoint& point : run) {
      const int x = area.left + point.column;
      const int top = ValueRow(view.plot, area, point.high), bottom = ValueRow(view.plot, area, point.low);
      if (bottom > top) canvas.Line({x, top}, {x, bottom}, band, 1);
      points.push_back({x, ValueRow(view.plot, area, point.average)});
    }
    if (points.size() == 1) canvas.Line(points[0], points[0], line, 1);
    else canvas.Polyline(points, line, 1);
  }
}

void DrawCrosshair(ICanvas& canvas, PixelRect area, const HistoryPlotView& view, int column) {
  const int x = area.left + column;
  canvas.Line({x, area.top}, {x, area.bottom - 1}, kCrosshair, 1);
  const int64_t time = HistoryPlotColumnTime(column, view.plot.from, view.plot.to, view.plot.width);
  std::string text = HistoryLocalDateTime(time + view.offsetAt(time));
  const bool usage = view.kind == kHistoryCpuUsage || view.kind == kHistoryMemoryLoad;
  if (const auto point = HistoryPointAt(view.plot, column)) {
    const int y = ValueRow(view.plot, area, point->average);
    canvas.Line({area.left, y}, {area.right - 1, y}, kCrosshair, 1);
    text += "  " + ValueText(point->average, usage);
    if (point->high > point->low)
      text += " (" + ValueText(point->low, usage) + " ~ " + ValueText(point->high, usage) + ")";
  }
  const TextExtent extent = canvas.MeasureText(text);
  const int boxWidth = extent.width + 8;
  const int left = x + 8 + boxWidth <= area.right ? x + 8 : std::max(area.left, x - 8 - boxWidth);
  const PixelRect box{left, area.top + 2, left + boxWidth, area.top + 4 + extent.height};
  canvas.Fill(box, kReadOutGround);
  canvas.DrawText({box.left, box.top + 1, box.right, box.bottom}, text, colours::kWhite, TextAlign::kCentre);
}

}  // namespace

PixelRect HistoryPlotArea(int width, int height) {
  return {kLeftMargin, kTopMargin, std::max(kLeftMargin + 1, width - kRightMargin),
          std::max(kTopMargin + 1, height - kBottomMargin)};
}

Argb HistoryKindColour(HistoryKind kind, const Settings& settings) {
  switch (kind) {
    case kHistoryCpu: return settings.cpuColor.Rgb() | 0xFF000000u;
    case kHistoryGpu: return settings.graphicColor.Rgb() | 0xFF000000u;
    case kHistoryDisk: return settings.hardDiskColor.Rgb() | 0xFF000000u;
    case kHistoryBoard: return settings.motherBoardColor.Rgb() | 0xFF000000u;
    default: return settings.usageNormalColor.Rgb() | 0xFF000000u;
  }
}

std::optional<HistoryPlotPoint> HistoryPointAt(const HistoryPlot& plot, int column) {
  for (auto run = plot.runs.rbegin(); run != plot.runs.rend(); ++run) {
    const auto point = std::lower_bound(run->begin(), run->end(), column,
                                        [](const HistoryPlotPoint& p, int c) { return p.column < c; });
    if (point != run->end() && point->column == column) return *point;
  }
  return std::nullopt;
}

void RenderHistoryPlot(ICanvas& canvas, int width, int height, const HistoryPlotView& view) {
  const PixelRect area = HistoryPlotArea(width, height);
  canvas.Fill({0, 0, width, height}, kGround);
  DrawGrid(canvas, area, view);
  DrawCurve(canvas, area, view);
  const int threshold = ValueRow(view.plot, area, view.plot.threshold);
  canvas.Line({area.left, threshold}, {area.right - 1, threshold}, view.settings.usageMostColor.Rgb() | 0xFF000000u, 1);
  if (view.pointerColumn && *view.pointerColumn >= 0 && *view.pointerColumn < view.plot.width) {
    DrawCrosshair(canvas, area, view, *view.pointerColumn);
  }
}

}  // namespace caldera
