// Qt's own dialogs speak the program's language: the colour dialog and a
// message box show Chinese buttons once the translation is installed.
#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/qt_test_app.h"
#include "ui/qt_translation_qt.h"

namespace caldera {
namespace {

// findChildren searches the whole tree below the dialog, so buttons inside a nested button box are
// included.
QStringList ButtonTexts(const QWidget& dialog) {
  QStringList texts;
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
  return texts;
}

std::string Joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class QtTranslationTest : public ::testing::Test {
 protected:
  // The application must exist before a translation is installed on it and before a dialog is
  // built.
  QtTranslationTest() { testing::EnsureQtApplication(); }
};

TEST_F(QtTranslationTest, ColourDialogAndMessageBoxShowChineseButtons) {
  // Declared ahead of the dialogs because their buttons take their texts when they are created.
  // The assertion ends the test early if the translation file is not installed.
  QtChineseTranslation translation;
  ASSERT_TRUE(translation.installed()) << "no qtbase_zh_CN.qm (qt6-translations-l10n)";

  QColorDialog colours;
  // With a native dialog there would be no Qt button widgets to search.
  colours.setOption(QColorDialog::DontUseNativeDialog);
  const QStringList colourButtons = ButtonTexts(colours);
  EXPECT_TRUE(colourButtons.contains(QStringLiteral("确定"))) << Joined(colourButtons);
  EXPECT_TRUE(colourButtons.contains(QStringLiteral("取消"))) << Joined(colourButtons);
  EXPECT_FALSE(colourButtons.contains(QStringLiteral("Cancel"))) << Joined(colourButtons);

  QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("正文"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Save);
  const QStringList boxButtons = ButtonTexts(box);
  // These are Qt's English source texts, with & marking the shortcut letter; a text left
  // untranslated would match exactly.
  for (const QString& english : {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Save")}) {
    EXPECT_FALSE(boxButtons.contains(english)) << Joined(boxButtons);
  }
  // Looks for the character alone, since a translated button may carry a shortcut letter as well.
  EXPECT_TRUE(std::any_of(boxButtons.begin(), boxButtons.end(), [](const QString& t) { return t.contains(u'是'); }))
      << Joined(boxButtons);
}

// Removed with the object: later dialogs are Qt's own English again.
TEST_F(QtTranslationTest, EndsWithItsObject) {
  { QtChineseTranslation translation; }
  // The inner block has ended, so the translation object is already destroyed when this box is
  // built.
  QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("正文"), QMessageBox::Yes);
  EXPECT_TRUE(ButtonTexts(box).contains(QStringLiteral("&Yes"))) << Joined(ButtonTexts(box));
}

}  // namespace
}  // namespace caldera
