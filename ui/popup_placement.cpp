/*
 * Chooses the side of the anchor to use, centres the pop-up on it horizontally, then clamps both
 * coordinates to the screen.
 */
#include "ui/popup_placement.h"

#include <algorithm>

namespace caldera {
namespace {

// v moved into [low, high]; low wins when the range is empty.
int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

}  // namespace

PixelPoint PlaceBeside(const DesktopRect& anchor, const DesktopRect& screen, int width, int height) {
  const int screenBottom = screen.y + screen.height;
  const int anchorBottom = anchor.y + anchor.height;
  const int roomAbove = anchor.y - screen.y;
  const int roomBelow = screenBottom - anchorBottom - kPopupGapBelow;
  int y = 0;
  if (roomAbove >= height) {
    y = anchor.y - height;
  } else if (roomBelow >= height || roomBelow >= roomAbove) {
    y = anchorBottom + kPopupGapBelow;
  } else {
    // Neither side fits and above is roomier: y lies above the screen's top, so the clamp moves
    // the pop-up down over part of the anchor.
    y = anchor.y - height;
  }
  const int x = anchor.x + (anchor.width - width) / 2;
  return {Clamp(x, screen.x, screen.x + screen.width - width), Clamp(y, screen.y, screenBottom - height)};
}

}  // namespace caldera
