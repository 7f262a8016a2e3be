#pragma once
// Where the four links along the bottom edge are painted. Each keeps its
// fixed rectangle when its text fits; a text wider than the rectangle widens
// it, and when that would run into the next link's icon or past the window's
// right edge, the link and its icon move left just enough.
#include <array>

#include "ui/canvas.h"
#include "ui/main_window_layout.h"

namespace caldera {

// Text rectangles in the order of main_window_layout::Link; each icon sits
// 23 pixels to the left of its text.
using LinkPlaces = std::array<PixelRect, main_window_layout::kLinkCount>;

LinkPlaces PlaceLinks(ICanvas& canvas);

}  // namespace caldera
