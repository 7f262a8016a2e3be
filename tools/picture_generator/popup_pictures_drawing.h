#pragma once
// The pictures of the detail pop-up and the notice, drawn for the picture
// generator in window pixels with the painter scaled by scale.
#include <QImage>

namespace caldera::generator {

// Null for an id that is not one of the pop-ups' pictures.
QImage DrawPopupPicture(int id, int width, int height, int scale);

}  // namespace caldera::generator
