/*
 * Paints the main window in three passes over one canvas, so a later pass lies on top of an
 * earlier one. RenderMainWindow first works out where the panels and links go, hands those places
 * to the passes and returns them, so hit-testing uses the same rectangles as the painting. The
 * panels span two passes: their bars belong to the first and the figures over them to the second.
 * The last pass puts the statistics pop-out over everything else. Nothing is kept between calls;
 * what is drawn follows from the view and the canvas.
 */
#include "ui/render_main_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "model/alarm_options.h"
#include "model/user_texts.h"
#include "ui/draw_label.h"
#include "ui/history_curve.h"
#include "ui/main_window_colours.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_pictures.h"
#include "ui/statistics_lines.h"
#include "ui/temperature_bar.h"
#include "ui/usage_column.h"

namespace caldera {

namespace layout = main_window_layout;
namespace colours = main_window_colours;
using layout::PanelKind;

namespace {

// DrawPanelFrame casts a PanelKind to AlarmKind by number to find the alarm limit, so both
// enumerations must keep the same order. Comparing the board's number catches a kind inserted
// before it in just one of them.
static_assert(int(PanelKind::kBoard) == int(AlarmKind::kBoard), "panels follow the alarm's kinds");

const ColourSetting& SensorColour(const Settings& settings, PanelKind kind) {
  switch (kind) {
    case PanelKind::kCpu: return settings.cpuColor;
    case PanelKind::kGraphics: return settings.graphicColor;
    case PanelKind::kDisk: return settings.hardDiskColor;
    case PanelKind::kBoard: return settings.motherBoardColor;
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so a compiler
  // that checks enum switches can point out a newly added kind.
  return settings.cpuColor;
}

// The alpha is shifted into the top byte and the colour fills the lower 24 bits. The OR gives the
// intended alpha only while Rgb() leaves its top byte zero.
Argb SensorTextColour(const Settings& settings, PanelKind kind) {
  return (uint32_t(colours::kSensorTextAlpha) << 24) | SensorColour(settings, kind).Rgb();
}

// The arguments pass through snprintf's ellipsis, so format must fit their types: a double for %f,
// an integer that promotes to int for %d. Text beyond 63 bytes is cut off, still terminated.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof(text), format, args...);
  return text;
}

// Rounds to whole degrees: 61.6 becomes "62℃".
std::string TemperatureText(float value) { return Format("%.0f℃", double(value)); }

PanelTemperatureKind TemperatureKindOf(PanelKind kind) {
  switch (kind) {
    case PanelKind::kCpu: return PanelTemperatureKind::kCpu;
    case PanelKind::kGraphics: return PanelTemperatureKind::kGraphics;
    case PanelKind::kDisk: return PanelTemperatureKind::kDisk;
    case PanelKind::kBoard: return PanelTemperatureKind::kBoard;
  }
  return PanelTemperatureKind::kCpu;
}

}  // namespace

// A reading wins over the adapter count, so two adapters with a reading of 55 still give "55℃".
// The empty result makes DrawPanelValues leave the bar without a figure.
std::string PanelValueText(const SensorRecords& records, PanelKind kind) {
  if (const std::optional<float> shown = PanelTemperature(records, TemperatureKindOf(kind)))
    return TemperatureText(*shown);
  // Several adapters without a reading: the panel is shown for them
  // (GpuValid may be false then), and says the integrated one is active.
  if (kind == PanelKind::kGraphics && records.gpuAdapterCount >= 2) return kIntegratedGraphics;
  return {};
}

// Sized by the kinds found at discovery, of which memory and CPU usage have
// no line here (all four temperature kinds give 92 pixels); never shorter
// than the lines, which a rescan may add.
PixelRect StatisticsPopoutRect(const SensorRecords& records, std::size_t lineCount) {
  // Six kinds give 6 * 22 - 40 = 92, the same as four lines, 4 * 22 + 4. With a fifth line the
  // second formula wins with 114. It is at least 4, so a small kind count, which makes the first
  // one negative, cannot give a negative height.
  const int fromDiscovery = records.flags.sensorKindCount.get() * 22 - 40;
  const int height = std::max(fromDiscovery, static_cast<int>(lineCount) * 22 + 4);
  return PixelRect::FromSize(63, 124, 255, height);
}

namespace {

void DrawWhole(ICanvas& canvas, int pictureId, int x, int y, int width, int height) {
  canvas.DrawImage(pictureId, PixelRect::FromSize(x, y, width, height));
}

// ---- Layer 1 ----

void DrawFrame(ICanvas& canvas) {
  DrawWhole(canvas, pictures::kFrameLeft, 0, 0, 7, 373);
  // The tiled middle starts one column inside the left piece, which ends at 7, and stops at 603,
  // exactly where the right piece begins.
  canvas.TileImage(pictures::kFrameMiddle, PixelRect::FromSize(6, -1, 597, 374));
  DrawWhole(canvas, pictures::kFrameRight, 603, 0, 7, 373);
  // The face spans the whole window, so the icon and the banner must come after it or they would
  // end up underneath.
  DrawWhole(canvas, pictures::kFace, 0, 0, layout::kWidth, layout::kHeight);
  DrawWhole(canvas, pictures::kProgramIcon, 8, 10, 16, 16);
  DrawWhole(canvas, pictures::kTitleBanner, 167, 0, 325, 39);
}

// Only the float box shows a stored setting. The other two show states the caller has established,
// so the first box stays off when the tray icon is switched on but has no host.
void DrawCheckBoxes(ICanvas& canvas, const MainWindowView& view) {
  const std::array<std::pair<PixelRect, bool>, 3> boxes{{
      {layout::kTaskbarCheckBox, view.trayShown},
      {layout::kFloatCheckBox, view.settings.floatWindow},
      {layout::kAutostartCheckBox, view.autostartRegistered},
  }};
  for (const auto& [rect, on] : boxes) {
    DrawWhole(canvas, on ? pictures::kCheckBoxOn : pictures::kCheckBoxOff, rect.left, rect.top, 13, 13);
  }
}

void DrawTitleButtons(ICanvas& canvas, const MainWindowView& view) {
  const bool soundOn = view.settings.openVoice;
  struct Button {
    PixelRect rect;
    bool hover;
    int normal, hovered;
  };
  // The alarm button chooses among four pictures, by sound and by hover: with the sound off and
  // the pointer over it, kSoundOffHover. Only the left and top of each rectangle count here, since
  // the loop paints every picture at 16 x 15.
  const std::array<Button, 5> buttons{{
      {layout::kScreenshotButton, view.hover.screenshot, pictures::kScreenshot, pictures::kScreenshotHover},
      {layout::kAlarmButton, view.hover.alarm, soundOn ? pictures::kSoundOn : pictures::kSoundOff,
       soundOn ? pictures::kSoundOnHover : pictures::kSoundOffHover},
      {layout::kSettingsButton, view.hover.settings, pictures::kSettings, pictures::kSettingsHover},
      {layout::kMinimiseButton, view.hover.minimise, pictures::kMinimise, pictures::kMinimiseHover},
      {layout::kCloseButton, view.hover.close, pictures::kClose, pictures::kCloseHover},
  }};
  for (const Button& b : buttons) {
    canvas.DrawImage(b.hover ? b.hovered : b.normal, PixelRect::FromSize(b.rect.left, b.rect.top, 16, 15));
  }
}

// x is the slot's left edge. The label's box reaches from x + 20 to x + 240 and so runs under the
// bar at x + 51; the bar is painted second to stay on top.
void DrawPanelFrame(ICanvas& canvas, const MainWindowView& view, PanelKind kind, int x, int barValue) {
  canvas.FillEllipse(PixelRect::FromSize(x + 8, 66, 9, 9), SensorColour(view.settings, kind).Argb());
  DrawLabel(canvas, x + 20, layout::kPanelTop, 220, 22, kPanelLabels[static_cast<int>(kind)], colours::kWhite,
            TextAlign::kLeft);
  DrawTemperatureBar(canvas, barValue, x + 51, layout::kPanelTop, view.settings.normalTemp,
                     AlarmLimitOf(view.settings, AlarmKind(static_cast<int>(kind))));
}

void DrawPanels(ICanvas& canvas, const MainWindowView& view, const PanelPlacement& placement) {
  for (int i = 0; i < placement.count; ++i) {
    const PanelSlot& slot = placement.panels[i];
    if (placement.placeholders) {
      // A placeholder gets an empty bar, value 0, with the fetching text over it. DrawPanelValues
      // returns early in this state, so no figure lands on that text.
      DrawPanelFrame(canvas, view, slot.kind, slot.x, 0);
      DrawLabel(canvas, slot.x + 51, layout::kPanelTop, kTemperatureBarWidth, kTemperatureBarHeight, kFetching,
                colours::kPanelValue, TextAlign::kCentre);
    } else {
      DrawPanelFrame(canvas, view, slot.kind, slot.x, PanelBarValue(view.records, slot.kind));
    }
  }
  // An empty row counts as "no sensors" only once the placeholders are gone; otherwise the notice
  // would show while readings are still being fetched.
  if (!placement.placeholders && placement.count == 0) {
    // The rescan button moves to the front of the empty row; the notice
    // starts after it rather than under its label.
    const int x = std::max(50, placement.rescanButton.right + 6);
    DrawLabel(canvas, x, 60, 220, 25, kNoSensors, colours::kWhite, TextAlign::kLeft);
  }
}

void DrawLinkIcons(ICanvas& canvas, const LinkPlaces& links) {
  constexpr std::array<int, layout::kLinkCount> icons{pictures::kLinkUpdate, pictures::kLinkFeedback,
                                                      pictures::kLinkSuiteSite, pictures::kLinkMakerSite};
  // The pictures are listed in link order, because icon i belongs to links[i]. Starting 23 pixels
  // to the left at a width of 20 leaves a gap of 3 before the text.
  for (int i = 0; i < layout::kLinkCount; ++i) DrawWhole(canvas, icons[i], links[i].left - 23, links[i].top, 20, 20);
}

void DrawRescanButton(ICanvas& canvas, const MainWindowView& view, PixelRect button) {
  // Both states sit in one sprite, so hovering changes only the source column, not the picture.
  const int sourceX = view.hover.rescan ? pictures::kRescanHoverSourceX : pictures::kRescanNormalSourceX;
  canvas.DrawImagePart(pictures::kRescanSprite, PixelRect::FromSize(sourceX, 0, 16, 16),
                       PixelRect::FromSize(button.left, button.top, 16, 16));
  DrawLabel(canvas, button.left + 16, button.top, 25, 16, kRescan, colours::kWhite, TextAlign::kLeft);
}

// ---- Layer 2 ----

void DrawAxes(ICanvas& canvas) {
  // Tops of the label boxes, 49 pixels apart. Right alignment in a 55-pixel box starting at 0
  // makes all the figures end at x = 55.
  constexpr std::array<int, 5> temperatureY{91, 140, 189, 238, 287};
  for (std::size_t i = 0; i < temperatureY.size(); ++i) {
    DrawLabel(canvas, 0, temperatureY[i], 55, 25, kTemperatureAxis[i], colours::kGrey, TextAlign::kRight);
  }
  // Left edges of 60-pixel boxes with right-aligned text, so the first label ends at x = 80 and
  // the last at 515.
  constexpr std::array<int, 6> timeX{20, 106, 192, 282, 370, 455};
  for (std::size_t i = 0; i < timeX.size(); ++i) {
    DrawLabel(canvas, timeX[i], 309, 60, 25, kTimeAxis[i], colours::kGrey, TextAlign::kRight);
  }
}

void DrawUsageTexts(ICanvas& canvas, const MainWindowView& view) {
  DrawLabel(canvas, 530, 95, 220, 25, kCpuUsage, colours::kWhite, TextAlign::kLeft);
  DrawLabel(canvas, 530, 200, 220, 25, kMemoryUsage, colours::kWhite, TextAlign::kLeft);
  const PixelRect cleanup = layout::kMemoryCleanupButton;
  DrawLabel(canvas, cleanup.left, cleanup.top, cleanup.Width(), cleanup.Height(), kMemoryCleanup, colours::kLinkBlue,
            TextAlign::kLeft);
  // With no cores there is no cores[0] to read, and the figure is left out rather than shown as
  // 0%. DrawHistoryLayer makes the same test for the column.
  if (!view.records.cores.empty()) {
    DrawLabel(canvas, 540, 175, 220, 25, Format("%d%%", view.records.cores[0]->usage.get()), colours::kWhite,
              TextAlign::kLeft);
  }
  DrawLabel(canvas, 540, 286, 220, 25, Format("%d%%", view.records.memory.load.get()), colours::kWhite,
            TextAlign::kLeft);
}

void DrawCheckBoxLabels(ICanvas& canvas) {
  DrawLabel(canvas, 220, 8, 220, 22, kTaskbarWindowOn, colours::kWhite, TextAlign::kLeft);
  DrawLabel(canvas, 320, 8, 220, 22, kFloatWindowOn, colours::kWhite, TextAlign::kLeft);
  DrawLabel(canvas, 420, 8, 220, 22, kAutostartOn, colours::kWhite, TextAlign::kLeft);
}

void DrawLinks(ICanvas& canvas, const MainWindowView& view, const LinkPlaces& links) {
  for (int i = 0; i < layout::kLinkCount; ++i) {
    const PixelRect r = links[i];
    // hover.link holds one index, so at most one link is blue and underlined; a value outside the
    // link range highlights none.
    const bool hover = view.hover.link == i;
    DrawLabel(canvas, r.left, r.top, r.Width(), r.Height(), kLinkTexts[i], hover ? colours::kLinkBlue : colours::kGrey,
              TextAlign::kLeft);
    if (hover) {
      canvas.Line({r.left, r.bottom - 4}, {r.left + layout::kLinkUnderlineLength, r.bottom - 4},
                  colours::kLinkUnderline, 1);
    }
  }
}

void DrawPanelValues(ICanvas& canvas, const MainWindowView& view, const PanelPlacement& placement) {
  if (placement.placeholders) return;
  for (int i = 0; i < placement.count; ++i) {
    const PanelSlot& slot = placement.panels[i];
    const std::string text = PanelValueText(view.records, slot.kind);
    if (text.empty()) continue;
    const PixelRect area = layout::PanelRect(slot.x);
    DrawLabel(canvas, area.left + 45, area.top, kTemperatureBarWidth, kTemperatureBarHeight, text, colours::kPanelValue,
              TextAlign::kCentre);
  }
}

// ---- Layer 3 ----

void DrawHistory(ICanvas& canvas, const MainWindowView& view) {
  const HistoryBuffer& history = view.records.history;
  if (history.empty()) return;
  struct Curve {
    PanelKind kind;
    bool shown;
    // Pointers to members let one loop serve all four kinds; value and absent must name the same
    // kind in each row.
    int HistorySample::*value;
    bool HistorySample::*absent;
  };
  const SensorFlags& flags = view.records.flags;
  const std::array<Curve, 4> curves{{
      {PanelKind::kCpu, flags.cpuValid, &HistorySample::cpu, &HistorySample::cpuAbsent},
      {PanelKind::kGraphics, flags.gpuValid, &HistorySample::gpu, &HistorySample::gpuAbsent},
      {PanelKind::kDisk, flags.diskValid, &HistorySample::disk, &HistorySample::diskAbsent},
      {PanelKind::kBoard, flags.boardValid, &HistorySample::board, &HistorySample::boardAbsent},
  }};
  std::array<PixelPoint, kHistoryCapacity> points;
  // points has room for kHistoryCapacity entries, and a run can be as long as count, so this cap
  // keeps the writes inside the array.
  const std::size_t count = std::min(history.size(), kHistoryCapacity);
  for (const Curve& curve : curves) {
    if (!curve.shown) continue;
    const Argb colour = SensorColour(view.settings, curve.kind).Argb();
    // One line per run of samples that hold the kind: a refilled history has gaps.
    std::size_t run = 0;
    // The loop goes one step past the last sample so that a run still open there is drawn. With
    // four samples of which only the third is absent, i = 2 draws two points, i = 3 starts a new
    // run and i = 4 draws its single point. Testing i < count first keeps history[4] from being
    // read.
    for (std::size_t i = 0; i <= count; ++i) {
      if (i < count && history[i].taken && !(history[i].*curve.absent)) {
        // The position comes from the sample's index i, not from run, so the samples after a gap
        // keep their place on the time axis.
        points[run++] = HistoryPoint(count, i, history[i].*curve.value);
        continue;
      }
      if (run > 0) canvas.Polyline(std::span(points.data(), run), colour, 2);
      run = 0;
    }
  }
}

void DrawSegmentRow(ICanvas& canvas, PixelRect column, int y, Argb colour) {
  canvas.Line({column.left, y}, {column.left + 20, y}, colour, 1);
  canvas.Line({column.left + 22, y}, {column.left + 42, y}, colour, 1);
}

// lit = false means the usage is unknown and leaves just the unlit rows. Those are laid from the
// top down, the lit ones from the bottom up: three segments fall at top + 63, 60 and 57. Both use
// a 3-pixel step and 63 - 6 is a multiple of 3, so lit rows cover unlit ones exactly; change the
// offsets together.
void DrawUsageColumn(ICanvas& canvas, PixelRect column, int usage, bool lit, const Settings& settings) {
  for (int k = 0; k < kUsageSegments; ++k) {
    DrawSegmentRow(canvas, column, column.top + 6 + 3 * k, colours::kUsageSegmentOff);
  }
  if (!lit) return;
  const Argb colour = UsageColour(usage, settings);
  const int segments = LitSegments(usage);
  for (int k = 0; k < segments; ++k) DrawSegmentRow(canvas, column, column.top + 63 - 3 * k, colour);
}

void DrawStatistics(ICanvas& canvas, const MainWindowView& view) {
  canvas.DrawImage(pictures::kStatisticsButton, layout::kStatisticsButton);
  if (!view.hover.statistics) return;
  // The lines are built before the background is painted, because their number decides its height.
  const std::vector<StatisticsLine> lines = StatisticsLines(view.records);
  // A single pixel of the picture is stretched over the whole pop-out.
  canvas.DrawImagePart(pictures::kStatisticsBackground, PixelRect::FromSize(0, 0, 1, 1),
                       StatisticsPopoutRect(view.records, lines.size()));
  // Five pixels below the pop-out's top of 124. The step of 22 per line is also built into
  // StatisticsPopoutRect and has to change with it.
  int y = 129;
  for (const StatisticsLine& line : lines) {
    DrawLabel(canvas, 68, y, 180, 22, line.text, SensorTextColour(view.settings, line.kind), TextAlign::kLeft);
    y += 22;
  }
}

}  // namespace

void DrawFrameLayer(ICanvas& canvas, const MainWindowView& view, const MainWindowPlaces& places) {
  DrawFrame(canvas);
  DrawCheckBoxes(canvas, view);
  DrawTitleButtons(canvas, view);
  canvas.DrawImage(pictures::kGraphBackground, layout::kHistoryGraph);
  DrawPanels(canvas, view, places.panels);
  DrawLinkIcons(canvas, places.links);
  DrawRescanButton(canvas, view, places.panels.rescanButton);
}

void DrawTextLayer(ICanvas& canvas, const MainWindowView& view, const MainWindowPlaces& places) {
  DrawLabel(canvas, 25, 8, 220, 20, kMainWindowBanner, colours::kWhite, TextAlign::kLeft);
  DrawAxes(canvas);
  DrawUsageTexts(canvas, view);
  DrawCheckBoxLabels(canvas);
  DrawLinks(canvas, view, places.links);
  DrawPanelValues(canvas, view, places.panels);
}

// The statistics come last so that the open pop-out covers the curves instead of being crossed by
// them.
void DrawHistoryLayer(ICanvas& canvas, const MainWindowView& view) {
  DrawHistory(canvas, view);
  const bool cpuKnown = !view.records.cores.empty();
  DrawUsageColumn(canvas, layout::kCpuUsageColumn, cpuKnown ? view.records.cores[0]->usage.get() : 0, cpuKnown,
                  view.settings);
  DrawUsageColumn(canvas, layout::kMemoryColumn, view.records.memory.load, true, view.settings);
  DrawStatistics(canvas, view);
}

MainWindowPlaces RenderMainWindow(ICanvas& canvas, const MainWindowView& view) {
  // Computed once, before any painting, so the icons, the texts and the returned rectangles all
  // agree.
  const MainWindowPlaces places{PlacePanels(view.records, view.run.discoveryDone), PlaceLinks(canvas)};
  DrawFrameLayer(canvas, view, places);
  DrawTextLayer(canvas, view, places);
  DrawHistoryLayer(canvas, view);
  return places;
}

}  // namespace caldera
