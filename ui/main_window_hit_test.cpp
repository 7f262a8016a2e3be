/*
 * Answers which area of the main window a point hits and turns cursor movement into hover changes
 * with the rectangles to repaint. AreaRect ties each area to its rectangle, from the fixed layout
 * or from the places passed in, and the click, cursor and button hover tests go through it by way
 * of Holds. Nothing is stored here: the hover state belongs to the caller, who has to repaint what
 * UpdateHover or ClearHover returns, since the state has already changed by then.
 */
#include "ui/main_window_hit_test.h"

#include <algorithm>
#include <array>

namespace caldera {
namespace {

namespace layout = main_window_layout;
using Area = MainWindowArea;

// Click order: the first area that holds the point wins.
constexpr std::array kAreasInClickOrder{
    Area::kCloseButton,      Area::kSettingsButton, Area::kMinimiseButton,    Area::kRescanButton,
    Area::kTaskbarCheckBox,  Area::kFloatCheckBox,  Area::kAutostartCheckBox, Area::kUpdateLink,
    Area::kFeedbackLink,     Area::kSuiteSiteLink,  Area::kMakerSiteLink,     Area::kScreenshotButton,
    Area::kAlarmButton,      Area::kCpuUsageColumn, Area::kMemoryColumn,      Area::kMemoryCleanupButton,
    Area::kStatisticsButton, Area::kCpuPanel,       Area::kGraphicsPanel,     Area::kDiskPanel,
    Area::kBoardPanel,
};

// The order has no meaning here, unlike in the click table: one hit is enough, even where an area
// earlier in click order lies on top.
constexpr std::array kHandCursorAreas{
    Area::kUpdateLink,          Area::kFeedbackLink,     Area::kSuiteSiteLink,
    Area::kMakerSiteLink,       Area::kCpuUsageColumn,   Area::kMemoryColumn,
    Area::kMemoryCleanupButton, Area::kStatisticsButton, Area::kRescanButton,
};

// The six buttons with a hover picture, in the order their state is updated.
struct HoverButton {
  Area area;
  // A pointer to the member lets one loop in UpdateHover read and write the flag of whichever
  // button it is at.
  bool MainWindowHover::*flag;
};
// The statistics button is left out because its hover repaints more than its own rectangle;
// UpdateHover treats it separately.
constexpr std::array<HoverButton, 6> kHoverButtons{{
    {Area::kScreenshotButton, &MainWindowHover::screenshot},
    {Area::kAlarmButton, &MainWindowHover::alarm},
    {Area::kSettingsButton, &MainWindowHover::settings},
    {Area::kRescanButton, &MainWindowHover::rescan},
    {Area::kMinimiseButton, &MainWindowHover::minimise},
    {Area::kCloseButton, &MainWindowHover::close},
}};

// The pop-out hangs below the statistics button and is wider than it (255
// pixels): all of it repaints when it opens or closes, or a strip of it
// would stay on screen.
constexpr int kStatisticsPopoutWidth = 255;
constexpr PixelRect kStatisticsRepaint{layout::kStatisticsButton.left, layout::kStatisticsButton.top,
                                       layout::kStatisticsButton.left + kStatisticsPopoutWidth,
                                       layout::kStatisticsButton.bottom + layout::kStatisticsPopoutReach};

// A panel area starts 6 pixels into its slot; its bar starts at 51.
constexpr int kPanelLabelWidth = 45;

std::optional<PixelRect> PanelRect(const MainWindowPlaces& places, layout::PanelKind kind) {
  return places.panels.Area(kind);
}

// The rectangle holds the link's text alone. The icon 23 pixels to the left is outside it: with
// text starting at 100, a click at 77 misses the link.
PixelRect LinkRect(const MainWindowPlaces& places, layout::Link link) { return places.links[static_cast<int>(link)]; }

// An area without a rectangle holds no point, so a panel that is not shown can be neither clicked
// nor hovered.
bool Holds(Area area, PixelPoint point, const MainWindowPlaces& places) {
  const std::optional<PixelRect> rect = AreaRect(area, places);
  return rect && rect->Contains(point);
}

// Looks at the links alone, without regard to click order, and gives the index into places.links,
// or -1 off all of them.
int LinkAt(PixelPoint point, const MainWindowPlaces& places) {
  for (int i = 0; i < layout::kLinkCount; ++i) {
    if (places.links[i].Contains(point)) return i;
  }
  return -1;
}

}  // namespace

std::optional<PixelRect> AreaRect(MainWindowArea area, const MainWindowPlaces& places) {
  switch (area) {
    case Area::kNone: return std::nullopt;
    case Area::kCloseButton: return layout::kCloseButton;
    case Area::kSettingsButton: return layout::kSettingsButton;
    case Area::kMinimiseButton: return layout::kMinimiseButton;
    // This button moves with the panels, so its rectangle comes from the places and not from the
    // fixed layout.
    case Area::kRescanButton: return places.panels.rescanButton;
    case Area::kTaskbarCheckBox: return layout::kTaskbarCheckBox;
    case Area::kFloatCheckBox: return layout::kFloatCheckBox;
    case Area::kAutostartCheckBox: return layout::kAutostartCheckBox;
    case Area::kUpdateLink: return LinkRect(places, layout::Link::kCheckUpdate);
    case Area::kFeedbackLink: return LinkRect(places, layout::Link::kFeedback);
    case Area::kSuiteSiteLink: return LinkRect(places, layout::Link::kSuiteSite);
    case Area::kMakerSiteLink: return LinkRect(places, layout::Link::kMakerSite);
    case Area::kScreenshotButton: return layout::kScreenshotButton;
    case Area::kAlarmButton: return layout::kAlarmButton;
    case Area::kCpuUsageColumn: return layout::kCpuUsageColumn;
    case Area::kMemoryColumn: return layout::kMemoryColumn;
    case Area::kMemoryCleanupButton: return layout::kMemoryCleanupButton;
    case Area::kStatisticsButton: return layout::kStatisticsButton;
    case Area::kCpuPanel: return PanelRect(places, layout::PanelKind::kCpu);
    case Area::kGraphicsPanel: return PanelRect(places, layout::PanelKind::kGraphics);
    case Area::kDiskPanel: return PanelRect(places, layout::PanelKind::kDisk);
    case Area::kBoardPanel: return PanelRect(places, layout::PanelKind::kBoard);
  }
  // Reached only by a value that is no enumerator, as each one returns above. The switch has no
  // default, so a compiler can warn about a new area without a case.
  return std::nullopt;
}

std::optional<PixelRect> PanelLabelRect(MainWindowArea panel, const MainWindowPlaces& places) {
  if (panel != Area::kCpuPanel && panel != Area::kGraphicsPanel && panel != Area::kDiskPanel &&
      panel != Area::kBoardPanel) {
    return std::nullopt;
  }
  std::optional<PixelRect> rect = AreaRect(panel, places);
  // Ends the label where the bar begins. A slot at 100 has its area from 106, and 106 + 45 = 151
  // is also 100 + 51, the bar's left edge.
  if (rect) rect->right = rect->left + kPanelLabelWidth;
  return rect;
}

// Where areas overlap, their order in the table decides, so moving an entry there can change what
// a click does.
MainWindowArea AreaAt(PixelPoint point, const MainWindowPlaces& places) {
  for (Area area : kAreasInClickOrder) {
    if (Holds(area, point, places)) return area;
  }
  return Area::kNone;
}

bool ShowsHandCursor(PixelPoint point, const MainWindowPlaces& places) {
  return std::any_of(kHandCursorAreas.begin(), kHandCursorAreas.end(),
                     [&](Area area) { return Holds(area, point, places); });
}

std::vector<PixelRect> UpdateHover(MainWindowHover& hover, PixelPoint point, const MainWindowPlaces& places) {
  std::vector<PixelRect> changed;
  for (const HoverButton& button : kHoverButtons) {
    const bool inside = Holds(button.area, point, places);
    // An unchanged flag adds no rectangle, so moving about inside one button repaints nothing.
    if (hover.*button.flag == inside) continue;
    hover.*button.flag = inside;
    // Dereferenced without a check because AreaRect has a rectangle for all six buttons. An area
    // that can give nullopt, such as a panel, would need a check before it joins kHoverButtons.
    changed.push_back(*AreaRect(button.area, places));
  }
  // The button alone counts, not the pop-out: moving the cursor down onto the pop-out closes it.
  const bool onStatistics = layout::kStatisticsButton.Contains(point);
  if (hover.statistics != onStatistics) {
    hover.statistics = onStatistics;
    changed.push_back(kStatisticsRepaint);
  }
  // A link left behind repaints too, so that it loses its hover colour.
  const int link = LinkAt(point, places);
  if (hover.link != link) {
    // hover.link indexes the array, so both bounds are tested; -1 stands for no link. Going from
    // link 1 to link 2 adds two rectangles, coming from empty space just one.
    if (hover.link >= 0 && hover.link < layout::kLinkCount) {
      changed.push_back(layout::LinkRepaintRect(places.links[hover.link]));
    }
    if (link >= 0) changed.push_back(layout::LinkRepaintRect(places.links[link]));
    hover.link = link;
  }
  return changed;
}

PixelRect StatisticsRepaintArea() { return kStatisticsRepaint; }

PixelRect ClearHover(MainWindowHover& hover) {
  // Resets all flags in one go without working out which were set, which is why the repaint covers
  // the whole window and no places are needed.
  hover = MainWindowHover{};
  return {0, 0, layout::kWidth, layout::kHeight};
}

}  // namespace caldera
