/*
 * Finds the monitor nearest to the cursor, then places the menu on each axis separately within
 * that monitor's work area. Distance is measured to the full bounds, so a cursor over a panel
 * still belongs to its own monitor.
 */
#include "services/update_menu_position.h"

#include <algorithm>
#include <cstdint>

namespace caldera {
namespace {

int64_t DistanceSquared(const ScreenRect& rect, int x, int y) {
  // The last pixel inside counts as distance 0: with left 0 and width 1920, x 1919 gives 0 and x
  // 1920 gives 1.
  const int64_t dx =
      x < rect.left ? rect.left - x : (x >= rect.left + rect.width ? x - (rect.left + rect.width - 1) : 0);
  const int64_t dy = y < rect.top ? rect.top - y : (y >= rect.top + rect.height ? y - (rect.top + rect.height - 1) : 0);
  return dx * dx + dy * dy;
}

// The list must not be empty; at equal distances the first monitor wins.
const Monitor& MonitorOf(int x, int y, const std::vector<Monitor>& monitors) {
  return *std::min_element(monitors.begin(), monitors.end(), [&](const Monitor& a, const Monitor& b) {
    return DistanceSquared(a.bounds, x, y) < DistanceSquared(b.bounds, x, y);
  });
}

// One axis: open forward from the cursor when the menu fits, else backward,
// and never outside the area.
int PlaceOnAxis(int cursor, int size, int areaStart, int areaLength) {
  const int areaEnd = areaStart + areaLength;
  int start = cursor;
  if (start + size > areaEnd) start = cursor - size;
  // In an area from 0 to 1920, a menu 200 wide at cursor 1800 starts at 1600. One larger than the
  // area starts at areaStart, because max is applied last.
  return std::max(areaStart, std::min(start, areaEnd - size));
}

}  // namespace

MenuPosition PlaceUpdateMenu(int cursorX, int cursorY, int menuWidth, int menuHeight,
                             const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return {cursorX, cursorY};
  const Monitor& monitor = MonitorOf(cursorX, cursorY, monitors);
  const ScreenRect& area = monitor.workArea;
  if (!monitor.bounds.Contains(cursorX, cursorY)) {
    // std::clamp needs an upper bound no lower than the lower one, hence at least 1 for the width.
    cursorX = std::clamp(cursorX, area.left, area.left + std::max(area.width, 1) - 1);
  }
  return {PlaceOnAxis(cursorX, menuWidth, area.left, area.width),
          PlaceOnAxis(cursorY, menuHeight, area.top, area.height)};
}

}  // namespace caldera
