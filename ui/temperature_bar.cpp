/*
 * Draws the trough, then asks BarFill for the picture and width of the fill and lays the left part
 * of that picture over it, unscaled.
 */
#include "ui/temperature_bar.h"

#include "ui/main_window_pictures.h"

namespace caldera {

TemperatureBarFill BarFill(int value, int normalTemp, int mostTemp) {
  if (value < 1 || value > 150) return {};
  // Truncated: 45 gives 37.8 and so 37 pixels; 1 gives 0, for which only the trough is drawn.
  const int width = static_cast<int>(value * 0.84);
  // The higher limit is tested first, so a value that reaches both is hot.
  if (value >= mostTemp) return {pictures::kBarHot, width};
  if (value >= normalTemp) return {pictures::kBarWarm, width};
  return {pictures::kBarNormal, width};
}

void DrawTemperatureBar(ICanvas& canvas, int value, int x, int y, int normalTemp, int mostTemp) {
  canvas.DrawImage(pictures::kBarBackground, PixelRect::FromSize(x, y, kTemperatureBarWidth, kTemperatureBarHeight));
  const TemperatureBarFill fill = BarFill(value, normalTemp, mostTemp);
  if (fill.pictureId == 0 || fill.width <= 0) return;
  // Wider than the picture (values above 100) the fill stops at its end.
  const int width = fill.width < kTemperatureBarWidth ? fill.width : kTemperatureBarWidth;
  canvas.DrawImagePart(fill.pictureId, PixelRect::FromSize(0, 0, width, kTemperatureBarHeight),
                       PixelRect::FromSize(x, y, width, kTemperatureBarHeight));
}

}  // namespace caldera
