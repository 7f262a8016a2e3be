/*
 * Paints the strip in layers, each over the one before: background, bar, reading, lock. Without a
 * reading the bar and text are left out, but the lock still follows its setting. One flag picks
 * the dark or light variant of background, text and lock together.
 */
#include "ui/render_float_window.h"

#include <algorithm>

#include "ui/float_window_pictures.h"
#include "ui/float_window_rules.h"

namespace caldera {
namespace {

int BarPicture(BarLevel level) {
  switch (level) {
    case BarLevel::kHot: return pictures::kStripBarHot;
    case BarLevel::kWarm: return pictures::kStripBarWarm;
    case BarLevel::kNormal: break;
  }
  return pictures::kStripBarNormal;
}

}  // namespace

void RenderFloatWindow(ICanvas& canvas, const std::optional<RotationShown>& shown, const Settings& settings) {
  const bool dark = settings.floatBackground;
  const PixelRect whole = PixelRect::FromSize(0, 0, kFloatStripWidth, kFloatStripHeight);
  canvas.DrawImage(dark ? pictures::kStripDark : pictures::kStripLight, whole);
  if (shown) {
    const int width = BarWidth(shown->value, kFloatStripWidth);
    if (width > 0) {
      const PixelRect part = PixelRect::FromSize(0, 0, width, kFloatStripHeight);
      // The same rectangle is source and destination, so the bar is cropped at its own scale
      // instead of squeezed.
      canvas.DrawImagePart(BarPicture(BarLevelFor(shown->index, shown->value, settings)), part, part);
    }
    const TextExtent extent = canvas.MeasureText(shown->text);
    // A text 4 pixels shorter than the strip starts 2 pixels down; a taller one starts at 0.
    const int offset = std::max(0, (kFloatStripHeight - extent.height) / 2);
    canvas.DrawText({0, offset, kFloatStripWidth, kFloatStripHeight}, shown->text,
                    dark ? kStripTextOnDark : kStripTextOnLight, TextAlign::kCentre);
  }
  if (settings.floatLock) {
    canvas.DrawImage(dark ? pictures::kLockOnDark : pictures::kLockOnLight,
                     PixelRect::FromSize(kFloatStripWidth - 15, 7, 8, 8));
  }
}

}  // namespace caldera
