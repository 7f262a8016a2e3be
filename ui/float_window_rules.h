#pragma once
// The floating strip's geometry and colour rules: the level bar, where the
// strip starts, how it is kept inside the desktop's available area, and how
// it docks to the sibling strip of the suite. Rectangles are desktop pixels.
#include <optional>

#include "model/settings.h"
#include "ui/pixel_geometry.h"

namespace caldera {

inline constexpr int kFloatStripWidth = 168;
inline constexpr int kFloatStripHeight = 23;

enum class BarLevel { kNormal, kWarm, kHot };

// value x width / 100, truncated, never more than width nor less than 0.
int BarWidth(float value, int fullWidth);
// Usage items (4, 5) compare with the usage thresholds, the others with
// "NormalTemp" and their kind's warning limit; at or above the high one is
// hot, then warm.
BarLevel BarLevelFor(int itemIndex, float value, const Settings& settings);

// The stored top-left corner, or for (0, 0) the default: the right edge 10
// pixels left of the available area's right edge, the bottom on its bottom.
PixelPoint InitialStripPosition(PixelPoint stored, PixelRect available);

// Where a strip is clamped to. panel: the screen part outside the available
// area along the panel, used when the strip may cover the panel.
struct ClampInput {
  PixelRect strip;
  PixelRect available;
  std::optional<PixelRect> panel = std::nullopt;
  bool mayCoverPanel = false;
  bool snap = false;
  bool nearEdge = false;  // the edge flag of the last move
};
struct ClampResult {
  PixelRect strip;
  bool storeX = false, storeY = false;  // inside the available area's extent
};
ClampResult ClampStrip(const ClampInput& in);

// Within 5 pixels of the available area's left or right edge.
bool NearSideEdge(PixelRect strip, PixelRect available);

// Sides of the sibling relative to this strip: 1 left, 2 above, 3 right, 4 below.
enum DockSide : int { kNotDocked = 0, kSiblingLeft = 1, kSiblingAbove = 2, kSiblingRight = 3, kSiblingBelow = 4 };

// Where the docked sibling goes when this strip is at strip.
PixelRect SiblingDockedPlace(PixelRect strip, int dockSide);
// Undocked: where this strip snaps against the sibling at sibling, or
// nothing when it touches none of the four 10-pixel bands around it.
std::optional<PixelRect> SnapBeside(PixelRect strip, PixelRect sibling);
// At the end of a drag: the dock side the position gives, or nothing.
std::optional<int> DockSideAfterDrag(PixelRect strip, PixelRect sibling);

}  // namespace caldera
