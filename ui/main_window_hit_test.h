#pragma once
// Which area of the main window lies under a point, and how the hover state
// follows the cursor. Pure geometry over the fixed layout and the places the
// last paint put the panels, the rescan button and the links.
#include <optional>
#include <vector>

#include "ui/main_window_hover.h"
#include "ui/render_main_window.h"

namespace caldera {

enum class MainWindowArea {
  kNone,
  kCloseButton,
  kSettingsButton,
  kMinimiseButton,
  kRescanButton,
  kTaskbarCheckBox,
  kFloatCheckBox,
  kAutostartCheckBox,
  kUpdateLink,
  kFeedbackLink,
  kSuiteSiteLink,
  kMakerSiteLink,
  kScreenshotButton,
  kAlarmButton,
  kCpuUsageColumn,
  kMemoryColumn,
  kMemoryCleanupButton,
  kStatisticsButton,
  kCpuPanel,
  kGraphicsPanel,
  kDiskPanel,
  kBoardPanel,
};

// The rectangle of an area; nullopt for kNone and for a panel not shown.
std::optional<PixelRect> AreaRect(MainWindowArea area, const MainWindowPlaces& places);

// The dot and the label at the left of a panel area, up to its bar; nullopt
// for any other area and for a panel not shown.
std::optional<PixelRect> PanelLabelRect(MainWindowArea panel, const MainWindowPlaces& places);

// The interactive area under the point, the first in click order (the
// statistics button and the panels, which take no clicks, come last); kNone
// over the rest of the window, which drags it.
MainWindowArea AreaAt(PixelPoint point, const MainWindowPlaces& places);

inline bool StartsDrag(PixelPoint point, const MainWindowPlaces& places) {
  return AreaAt(point, places) == MainWindowArea::kNone;
}

// The hand cursor over the links, the usage columns, and the cleanup,
// statistics and rescan buttons; the arrow elsewhere.
bool ShowsHandCursor(PixelPoint point, const MainWindowPlaces& places);

// Takes the hover state to the cursor at point and returns the rectangles
// whose picture changed with it (nothing when the state stayed the same).
std::vector<PixelRect> UpdateHover(MainWindowHover& hover, PixelPoint point, const MainWindowPlaces& places);

// What repaints when the statistics pop-out opens or closes: the button and
// the whole pop-out below it.
PixelRect StatisticsRepaintArea();

// The cursor left the window: no hover state stays; the whole window repaints.
PixelRect ClearHover(MainWindowHover& hover);

}  // namespace caldera
