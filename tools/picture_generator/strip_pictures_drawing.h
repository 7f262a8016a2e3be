#pragma once
// The floating strip's pictures, drawn for the picture generator in window
// pixels with the painter scaled by scale.
#include <QImage>

namespace caldera::generator {

// Null for an id that is not one of the strip's pictures.
QImage DrawStripPicture(int id, int width, int height, int scale);

}  // namespace caldera::generator
