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

constexpr std::array kHandCursorAreas{
    Area::kUpdateLink,     Area::kFeedbackLink, Area::kSuiteSiteLink,        Area::kMakerSiteLink,
    Area::kCpuUsageColumn, Area::kMemoryColumn, Area::kMemoryCleanupButton, Area::kStatisticsButton,
    Area::kRescanButton,
};


// The six buttons with a hover picture, in the order their state is updated.
struct HoverButton {
  Area area;
  bool MainWindowHover::*flag;
};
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
constexpr PixelRect kStatisticsRepaint{
    layout::kStatisticsButton.left, layout::kStatisticsButton.top,
    layout::kStatisticsButton.left + kStatisticsPopoutWidth,
    layout::kStatisticsButton.bottom + layout::kStatisticsPopoutReach};

std::optional<PixelRect> PanelRect(const MainWindowMovingAreas& moving, layout::PanelKind kind) {
  return moving.panels[static_cast<int>(kind)];
}

bool Holds(Area area, PixelPoint point, const MainWindowMovingAreas& moving) {
  const std::optional<PixelRect> rect = AreaRect(area, moving);
  return rect && rect->Contains(point);
}

int LinkAt(PixelPoint point) {
  for (int i = 0; i < layout::kLinkCount; ++i) {
    if (layout::kLinks[i].Contains(point)) return i;
  }
  return -1;
}

}  // namespace

std::optional<PixelRect> AreaRect(MainWindowArea area, const MainWindowMovingAreas& moving) {
  switch (area) {
    case Area::kNone: return std::nullopt;
    case Area::kCloseButton: return layout::kCloseButton;
    case Area::kSettingsButton: return layout::kSettingsButton;
    case Area::kMinimiseButton: return layout::kMinimiseButton;
    case Area::kRescanButton: return moving.rescanButton;
    case Area::kTaskbarCheckBox: return layout::kTaskbarCheckBox;
    case Area::kFloatCheckBox: return layout::kFloatCheckBox;
    case Area::kAutostartCheckBox: return layout::kAutostartCheckBox;
    case Area::kUpdateLink: return layout::LinkRect(layout::Link::kCheckUpdate);
    case Area::kFeedbackLink: return layout::LinkRect(layout::Link::kFeedback);
    case Area::kSuiteSiteLink: return layout::LinkRect(layout::Link::kSuiteSite);
    case Area::kMakerSiteLink: return layout::LinkRect(layout::Link::kMakerSite);
    case Area::kScreenshotButton: return layout::kScreenshotButton;
    case Area::kAlarmButton: return layout::kAlarmButton;
    case Area::kCpuUsageColumn: return layout::kCpuUsageColumn;
    case Area::kMemoryColumn: return layout::kMemoryColumn;
    case Area::kMemoryCleanupButton: return layout::kMemoryCleanupButton;
    case Area::kStatisticsButton: return layout::kStatisticsButton;
    case Area::kCpuPanel: return PanelRect(moving, layout::PanelKind::kCpu);
    case Area::kGraphicsPanel: return PanelRect(moving, layout::PanelKind::kGraphics);
    case Area::kDiskPanel: return PanelRect(moving, layout::PanelKind::kDisk);
    case Area::kBoardPanel: return PanelRect(moving, layout::PanelKind::kBoard);
  }
  return std::nullopt;
}

MainWindowArea AreaAt(PixelPoint point, const MainWindowMovingAreas& moving) {
  for (Area area : kAreasInClickOrder) {
    if (Holds(area, point, moving)) return area;
  }
  return Area::kNone;
}

bool ShowsHandCursor(PixelPoint point, const MainWindowMovingAreas& moving) {
  return std::any_of(kHandCursorAreas.begin(), kHandCursorAreas.end(),
                     [&](Area area) { return Holds(area, point, moving); });
}

std::vector<PixelRect> UpdateHover(MainWindowHover& hover, PixelPoint point, const MainWindowMovingAreas& moving) {
  std::vector<PixelRect> changed;
  for (const HoverButton& button : kHoverButtons) {
    const bool inside = Holds(button.area, point, moving);
    if (hover.*button.flag == inside) continue;
    hover.*button.flag = inside;
    changed.push_back(*AreaRect(button.area, moving));
  }
  const bool onStatistics = layout::kStatisticsButton.Contains(point);
  if (hover.statistics != onStatistics) {
    hover.statistics = onStatistics;
    changed.push_back(kStatisticsRepaint);
  }
  // A link left behind repaints too, so that it loses its hover colour.
  const int link = LinkAt(point);
  if (hover.link != link) {
    if (hover.link >= 0 && hover.link < layout::kLinkCount) changed.push_back(layout::kLinks[hover.link]);
    if (link >= 0) changed.push_back(layout::kLinks[link]);
    hover.link = link;
  }
  return changed;
}

PixelRect StatisticsRepaintArea() { return kStatisticsRepaint; }

PixelRect ClearHover(MainWindowHover& hover) {
  hover = MainWindowHover{};
  return {0, 0, layout::kWidth, layout::kHeight};
}

}  // namespace caldera
