#pragma once
// Where the detail pop-up goes beside the strip or tray icon it belongs to:
// centred over the anchor, above it when the screen has room there, else
// below it, and always inside the screen.
#include "app/surface_interfaces.h"
#include "ui/pixel_geometry.h"

namespace caldera {

// Between the anchor and a pop-up placed below it.
inline constexpr int kPopupGapBelow = 3;

// The pop-up's top-left corner in desktop pixels.
PixelPoint PlaceBeside(const DesktopRect& anchor, const DesktopRect& screen, int width, int height);

}  // namespace caldera
