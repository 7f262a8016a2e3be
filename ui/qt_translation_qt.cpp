/*
 * Keeps Qt's Chinese texts installed while the object lives; the application does not own
 * translator_, so it is removed before that member is destroyed.
 */
#include "ui/qt_translation_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace caldera {

QtChineseTranslation::QtChineseTranslation() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  installed_ =
      translator_.load(QStringLiteral("qtbase_zh_CN"), folder) && QCoreApplication::installTranslator(&translator_);
}

QtChineseTranslation::~QtChineseTranslation() {
  if (installed_) QCoreApplication::removeTranslator(&translator_);
}

}  // namespace caldera
