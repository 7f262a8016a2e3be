#pragma once
// Where the update menu opens: at the cursor, and wholly inside the work area
// of the monitor it belongs to.
#include <vector>

namespace caldera {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

struct Monitor {
  ScreenRect bounds;
  ScreenRect workArea;  // the bounds less the desktop's panels
};

struct MenuPosition {
  int x = 0;
  int y = 0;
};

// The top-left corner for a menu of the given size opened at the cursor. A
// cursor outside every monitor belongs to the nearest one, its x moved into
// that monitor's work area. A menu that would leave the work area opens to
// the left of or above the cursor, as far as it fits. No monitors: the
// cursor itself.
MenuPosition PlaceUpdateMenu(int cursorX, int cursorY, int menuWidth, int menuHeight,
                             const std::vector<Monitor>& monitors);

}  // namespace caldera
