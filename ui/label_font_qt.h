#pragma once
// The one font of the main window's texts: the desktop's UI font at 12
// pixels, falling back to Noto Sans CJK for the Chinese glyphs. Built once.
#include <QFont>

namespace caldera {

QFont MainWindowLabelFont();

}  // namespace caldera
