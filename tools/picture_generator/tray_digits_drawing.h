#pragma once
// The tray icon's pixel digits, drawn for the picture generator in window
// pixels with the painter scaled by scale.
#include <QImage>

namespace caldera::generator {

// Null for an id that is not one of the tray icon's pictures.
QImage DrawTrayDigitsPicture(int id, int width, int height, int scale);

}  // namespace caldera::generator
