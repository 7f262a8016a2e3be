/*
 * Measures a text first, then gives DrawText a box tall and wide enough for it.
 */
#include "ui/draw_label.h"

#include <algorithm>

namespace caldera {

void DrawLabel(ICanvas& canvas, int x, int y, int width, int height, std::string_view text, Argb colour,
               TextAlign align) {
  const TextExtent extent = canvas.MeasureText(text);
  // A text 15 high in a height of 30 starts at y + 7.
  const int top = y + std::max(0, (height - (extent.height + 1)) / 2);
  const int boxWidth = extent.width <= width ? width : extent.width + 1;
  canvas.DrawText(PixelRect::FromSize(x, top, boxWidth, extent.height + 1), text, colour, align);
}

}  // namespace caldera
