/*
 * Builds two 12-pixel fonts from the desktop's general font, one with CJK fallbacks and one with a
 * single resolved face.
 */
#include "ui/label_font_qt.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace caldera {

QFont MainWindowLabelFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QStringList families = font.families();
  // Keeps the desktop's own face first in the list; otherwise the CJK faces would take over Latin
  // text too.
  if (families.isEmpty()) families << font.family();
  families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Noto Sans CJK");
  font.setFamilies(families);
  font.setPixelSize(12);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QFont DesktopDigitsFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setFamilies({QFontInfo(font).family()});
  font.setPixelSize(12);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace caldera
