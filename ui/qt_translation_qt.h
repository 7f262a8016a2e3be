#pragma once
// Qt's own texts (the buttons of message boxes, the colour and file
// dialogs) in Simplified Chinese like the rest of the program, from Qt's
// translation files (Debian's qt6-translations-l10n). Without those files
// Qt's dialogs stay in English.
#include <QTranslator>

namespace caldera {

class QtChineseTranslation {
 public:
  // Installs the translation into the running application, if found.
  QtChineseTranslation();
  ~QtChineseTranslation();
  QtChineseTranslation(const QtChineseTranslation&) = delete;
  QtChineseTranslation& operator=(const QtChineseTranslation&) = delete;

  bool installed() const { return installed_; }

 private:
  QTranslator translator_;
  bool installed_ = false;
};

}  // namespace caldera
