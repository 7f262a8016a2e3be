#pragma once
// The fixed geometry of the main window, in client pixels (left, top, right,
// bottom). Shared by painting, hit-testing and tooltips.
#include <array>

#include "ui/pixel_geometry.h"

namespace caldera::main_window_layout {

inline constexpr int kWidth = 610;
inline constexpr int kHeight = 373;

inline constexpr PixelRect kHistoryGraph{58, 97, 505, 308};

inline constexpr PixelRect kTaskbarCheckBox{205, 12, 288, 25};    // "任务栏显示"
inline constexpr PixelRect kFloatCheckBox{305, 12, 388, 25};      // "悬浮窗显示"
inline constexpr PixelRect kAutostartCheckBox{407, 12, 490, 25};  // "开机启动"

inline constexpr PixelRect kAlarmButton{506, 13, 522, 28};
inline constexpr PixelRect kScreenshotButton{527, 13, 543, 28};
inline constexpr PixelRect kSettingsButton{548, 13, 564, 28};
inline constexpr PixelRect kMinimiseButton{568, 13, 584, 28};
inline constexpr PixelRect kCloseButton{588, 13, 604, 28};

// Where the rescan button sits before the panels are placed; painting moves
// it behind the last panel (RescanButtonAfterPanels).
inline constexpr PixelRect kRescanButtonInitial{557, 62, 598, 78};
inline constexpr PixelRect kStatisticsButton{63, 102, 153, 124};
// The statistics pop-out hangs below the button; the input side repaints
// the button extended this far downward when the pop-out opens or closes.
inline constexpr int kStatisticsPopoutReach = 100;

inline constexpr PixelRect kCpuUsageColumn{535, 113, 578, 171};
inline constexpr PixelRect kMemoryColumn{535, 220, 578, 278};
inline constexpr PixelRect kMemoryCleanupButton{531, 310, 601, 330};

enum class Link { kCheckUpdate = 0, kFeedback = 1, kSuiteSite = 2, kMakerSite = 3 };
inline constexpr int kLinkCount = 4;
// In the order of Link: "检查更新", "提点建议", "Kestrel官网", "Velmora官网".
inline constexpr std::array<PixelRect, kLinkCount> kLinks{{
    {35, 347, 85, 367},
    {360, 347, 410, 367},
    {450, 347, 500, 367},
    {540, 347, 585, 367},
}};
inline constexpr PixelRect LinkRect(Link link) { return kLinks[static_cast<int>(link)]; }
// A hovered link is underlined from its left edge, past the right edge of
// the shorter ones; its repaint takes the whole line in.
inline constexpr int kLinkUnderlineLength = 50;
inline constexpr PixelRect LinkRepaintRect(PixelRect link) {
  return {link.left, link.top,
          link.right > link.left + kLinkUnderlineLength ? link.right : link.left + kLinkUnderlineLength + 1,
          link.bottom};
}

// The row of sensor panels.
inline constexpr int kPanelTop = 60;
inline constexpr int kPanelBottom = 80;
inline constexpr int kPanelFirstX = 5;
inline constexpr int kPanelStride = 135;

enum class PanelKind { kCpu = 0, kGraphics = 1, kDisk = 2, kBoard = 3 };
inline constexpr int kPanelKindCount = 4;

// The hit/tooltip area of a panel painted at x.
inline constexpr PixelRect PanelRect(int x) { return {x + 6, kPanelTop, x + kPanelStride, kPanelBottom}; }
// x is the position after the last panel.
inline constexpr PixelRect RescanButtonAfterPanels(int x) { return {x + 10, 62, x + 51, 78}; }

}  // namespace caldera::main_window_layout
