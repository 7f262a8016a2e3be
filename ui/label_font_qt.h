#pragma once
// The one font of the main window's texts: the desktop's UI font at 12
// pixels, falling back to Noto Sans CJK for the Chinese glyphs. Built once.
#include <QFont>

namespace caldera {

QFont MainWindowLabelFont();

// The desktop's UI face alone, for figures that hold no Chinese (the tray
// icon's digits). A generic name such as "Sans Serif" is resolved to the
// face the desktop gives it: in MainWindowLabelFont's list Qt passes over
// the generic name, and its digits come from the CJK face.
QFont DesktopDigitsFont();

}  // namespace caldera
