/*
 * Describes each part of the main window as a content string plus the rectangle its pixels can lie
 * in, and works out from these what a repaint must send. PicturesOf places the panels once and
 * runs a table of picture functions over the view. MainWindowDamage keeps what was last painted of
 * each part; Changed compares fresh pictures with it, and Painted moves it forward after a paint.
 * A value that affects the drawing has to reach some part's content, or its change asks for no
 * repaint.
 */
#include "ui/main_window_damage.h"

#include <algorithm>
#include <string_view>

#include "model/alarm_options.h"
#include "ui/history_curve.h"
#include "ui/main_window_layout.h"
#include "ui/statistics_lines.h"
#include "ui/temperature_bar.h"

namespace caldera {

namespace layout = main_window_layout;
using layout::PanelKind;

namespace {

constexpr PixelRect kWholeWindow{0, 0, layout::kWidth, layout::kHeight};
constexpr PixelRect kNothing{};

// Antialiased edges, 2-pixel curves and glyphs reach a little past the
// geometry they are drawn from.
constexpr int kBleed = 3;

// The panels, their labels, the rescan button and the notice of an empty row.
constexpr PixelRect kPanelRowArea{0, layout::kPanelTop - 4, layout::kWidth, layout::kPanelBottom + 10};
// A column's 20 segment rows run from 6 to 63 pixels below its top; its
// figure sits under it, left-aligned, at most "100%".
constexpr PixelRect kCpuColumnArea{layout::kCpuUsageColumn.left, layout::kCpuUsageColumn.top, layout::kWidth, 202};
constexpr PixelRect kMemoryColumnArea{layout::kMemoryColumn.left, layout::kMemoryColumn.top, layout::kWidth, 313};

// An inverted rectangle counts as empty too; Clipped relies on this for an area wholly outside the
// window.
bool Empty(PixelRect r) { return r.Width() <= 0 || r.Height() <= 0; }

// The bounding box of both. An empty side is skipped, or kNothing would pull the box to the
// window's corner: with {100, 50, 110, 60} it would give {0, 0, 110, 60}.
PixelRect Union(PixelRect a, PixelRect b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Growing makes an empty rectangle non-empty (kNothing by 3 becomes 6 by 6), so callers test for
// empty first.
PixelRect Grown(PixelRect r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

PixelRect Clipped(PixelRect r) {
  const PixelRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, layout::kWidth),
                    std::min(r.bottom, layout::kHeight)};
  return Empty(c) ? kNothing : c;
}

// A part's content as one string of fields.
class Content {
 public:
  // The comma keeps neighbouring numbers apart: 1 then 23 must not read like 12 then 3.
  Content& operator<<(long long value) {
    text_ += std::to_string(value);
    text_ += ',';
    return *this;
  }
  // The length in front keeps texts apart whatever they hold: "ab", "c" gives 2:ab1:c, while "a",
  // "bc" gives 1:a2:bc.
  Content& operator<<(std::string_view text) {
    text_ += std::to_string(text.size());
    text_ += ':';
    text_ += text;
    return *this;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

struct PartInputs {
  const MainWindowView& view;
  const PanelPlacement& placement;
};

// No other part puts a colour in its content, so one missing here would change without a repaint.
// The pointers lead into s and live no longer than it.
const std::array<const ColourSetting*, 7> Colours(const Settings& s) {
  return {&s.cpuColor,         &s.graphicColor,   &s.hardDiskColor, &s.motherBoardColor,
          &s.usageNormalColor, &s.usageMoreColor, &s.usageMostColor};
}

PartPicture LookPicture(const PartInputs& in) {
  const Settings& s = in.view.settings;
  Content c;
  for (const ColourSetting* colour : Colours(s)) c << colour->Argb();
  c << s.normalTemp << s.usageNormal << s.usageMost;
  for (int kind = 0; kind < layout::kPanelKindCount; ++kind) c << AlarmLimitOf(s, AlarmKind(kind));
  return {c.Take(), kWholeWindow};
}

template <bool MainWindowView::*flag, PixelRect area>
PartPicture ViewFlagPicture(const PartInputs& in) {
  return {in.view.*flag ? "1" : "0", area};
}

template <bool Settings::*flag, PixelRect area>
PartPicture SettingFlagPicture(const PartInputs& in) {
  return {in.view.settings.*flag ? "1" : "0", area};
}

PartPicture PanelRowPicture(const PartInputs& in) {
  const PanelPlacement& p = in.placement;
  Content c;
  c << p.placeholders << p.count << p.rescanButton.left << p.rescanButton.top;
  for (int i = 0; i < p.count; ++i) c << int(p.panels[i].kind) << p.panels[i].x;
  return {c.Take(), kPanelRowArea};
}

// slot counts from the left and is not a kind. The kind and x stay out of this content because
// kPanelRow holds both and repaints the whole row when either changes.
template <int slot>
PartPicture PanelPicture(const PartInputs& in) {
  const PanelPlacement& p = in.placement;
  // A shown panel's content is never empty, so a panel that goes away compares as changed, and its
  // old reach gets repainted.
  if (p.placeholders || slot >= p.count) return {"", kNothing};
  const PanelSlot& panel = p.panels[slot];
  Content c;
  c << PanelBarValue(in.view.records, panel.kind) << PanelValueText(in.view.records, panel.kind);
  const PixelRect bar =
      PixelRect::FromSize(panel.x + 51, layout::kPanelTop, kTemperatureBarWidth, kTemperatureBarHeight);
  return {c.Take(), Grown(bar, kBleed)};
}

PartPicture GraphPicture(const PartInputs& in) {
  const SensorRecords& records = in.view.records;
  const SensorFlags& flags = records.flags;
  const std::array<bool, 4> shown{flags.cpuValid.get(), flags.gpuValid.get(), flags.diskValid.get(),
                                  flags.boardValid.get()};
  Content c;
  for (bool curve : shown) c << curve;
  const HistoryBuffer& history = records.history;
  const std::size_t count = std::min(history.size(), kHistoryCapacity);
  c << static_cast<long long>(count);
  // Only the curves change: the graph's background stays as it is.
  PixelRect reach = kNothing;
  for (std::size_t i = 0; i < count; ++i) {
    const HistorySample& s = history[i];
    // Samples not taken and hidden curves count in the content too, though they add nothing to the
    // reach.
    c << s.taken << s.cpu << s.gpu << s.disk << s.board;
    if (!s.taken) continue;
    const std::array<int, 4> values{s.cpu, s.gpu, s.disk, s.board};
    for (int k = 0; k < 4; ++k) {
      if (!shown[k]) continue;
      const PixelPoint point = HistoryPoint(count, i, values[k]);
      // One pixel wide and high, as Union would drop a point of no size. A point at (100, 200)
      // gives {100, 200, 101, 201}, and after growing {97, 197, 104, 204}.
      reach = Union(reach, {point.x, point.y, point.x + 1, point.y + 1});
    }
  }
  return {c.Take(), Empty(reach) ? kNothing : Clipped(Grown(reach, kBleed))};
}

PartPicture CpuColumnPicture(const PartInputs& in) {
  const SensorRecords& records = in.view.records;
  Content c;
  // Without cores the content stays empty, which differs from "0,": the first core to arrive
  // repaints the column even at no load.
  if (!records.cores.empty()) c << records.cores[0]->usage.get();
  return {c.Take(), kCpuColumnArea};
}

PartPicture MemoryColumnPicture(const PartInputs& in) {
  Content c;
  c << in.view.records.memory.load.get();
  return {c.Take(), kMemoryColumnArea};
}

PartPicture StatisticsPicture(const PartInputs& in) {
  // Closing leaves no reach of its own; the area to repaint then comes from the reach stored at
  // the last paint.
  if (!in.view.hover.statistics) return {"", kNothing};
  const std::vector<StatisticsLine> lines = StatisticsLines(in.view.records);
  const PixelRect popout = StatisticsPopoutRect(in.view.records, lines.size());
  Content c;
  c << popout.bottom;
  for (const StatisticsLine& line : lines) c << int(line.kind) << line.text;
  return {c.Take(), Grown(popout, kBleed)};
}

using PictureOfPart = PartPicture (*)(const PartInputs&);

// In the order of MainWindowPart.
constexpr std::array<PictureOfPart, kMainWindowPartCount> kParts{
    LookPicture,
    ViewFlagPicture<&MainWindowView::trayShown, layout::kTaskbarCheckBox>,
    SettingFlagPicture<&Settings::floatWindow, layout::kFloatCheckBox>,
    ViewFlagPicture<&MainWindowView::autostartRegistered, layout::kAutostartCheckBox>,
    SettingFlagPicture<&Settings::openVoice, layout::kAlarmButton>,
    PanelRowPicture,
    PanelPicture<0>,
    PanelPicture<1>,
    PanelPicture<2>,
    PanelPicture<3>,
    GraphPicture,
    CpuColumnPicture,
    MemoryColumnPicture,
    StatisticsPicture,
};

}  // namespace

MainWindowPictures PicturesOf(const MainWindowView& view) {
  const PanelPlacement placement = PlacePanels(view.records, view.run.discoveryDone);
  const PartInputs inputs{view, placement};
  MainWindowPictures pictures;
  for (int i = 0; i < kMainWindowPartCount; ++i) pictures[i] = kParts[i](inputs);
  return pictures;
}

MainWindowDamage::MainWindowDamage() {
  for (Shown& part : shown_) part.reach = kWholeWindow;
}

std::vector<PixelRect> MainWindowDamage::Changed(const MainWindowPictures& now) const {
  std::vector<PixelRect> areas;
  for (int i = 0; i < kMainWindowPartCount; ++i) {
    const Shown& shown = shown_[i];
    // Reach is not compared, so a part that moves while its content stays equal goes unreported
    // here; its position must show in some content.
    if (shown.known && shown.content == now[i].content) continue;
    // Old and new pixels both need painting: {10, 10, 20, 20} and {15, 12, 40, 18} give {10, 10,
    // 40, 20}. Areas of different parts may overlap; they are not merged.
    const PixelRect area = Union(shown.reach, now[i].reach);
    if (!Empty(area)) areas.push_back(area);
  }
  return areas;
}

// A paint that holds all of a changed part shows its new picture; one that
// holds some of it leaves old and new pixels side by side, which the next
// repaint replaces whole.
void MainWindowDamage::Painted(const MainWindowPictures& now, const std::function<bool(PixelRect)>& covers,
                               const std::function<bool(PixelRect)>& touches) {
  for (int i = 0; i < kMainWindowPartCount; ++i) {
    Shown& shown = shown_[i];
    if (shown.known && shown.content == now[i].content) continue;
    const PixelRect area = Union(shown.reach, now[i].reach);
    // A change without pixels is recorded at once; otherwise it would count as changed on each
    // later call.
    if (Empty(area) || covers(area)) {
      // The old pixels are painted over, so the new reach alone replaces the union.
      shown = {true, now[i].content, now[i].reach};
    } else if (touches(area)) {
      // Keeps the union and drops the content, so the part is reported next time even if its value
      // has gone back to the old one. A paint that misses the area altogether leaves the entry as
      // it was.
      shown = {false, {}, area};
    }
  }
}

}  // namespace caldera
