#pragma once
// The main window's one way of placing text: measured, centred vertically in
// its box, and widened when the text does not fit.
#include <string_view>

#include "ui/canvas.h"

namespace caldera {

// The text's top is y + max(0, (height - (text height + 1)) / 2); the box
// keeps its width when the text fits, else takes the text width + 1.
void DrawLabel(ICanvas& canvas, int x, int y, int width, int height, std::string_view text, Argb colour,
               TextAlign align);

}  // namespace caldera
