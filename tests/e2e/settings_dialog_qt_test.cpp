// The settings dialog as real widgets in the desktop's font: nothing of a
// Chinese text is cut off, the digit fields take digits, and an arrow click
// or OK reaches the settings file; and in the real program on its own X
// server, opened from the gear. A picture of the dialog is left in the build
// folder (settings_dialog.png) for looking at.
#include "ui/settings_dialog_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "ipc/message_channel.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/window_test_app.h"
#include "tests/support/private_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "ui/label_font_qt.h"
#include "ui/main_window_layout.h"
#include "ui/settings_dialog_painting.h"

namespace caldera {
namespace {

using caldera::testing::ReadText;

using caldera::testing::App;
class SettingsDialogQtTest : public ::testing::Test {
 protected:
  SettingsDialogQtTest()
      : path_(folder_.File("caldera.xml")), store_(path_, kConfigRootName, files_, {}), writer_(store_, settings_) {
    App();
  }
  SettingsDialogPorts Ports() {
    return {.sendToMainWindow = [this](uint32_t n) { sent_.push_back(n); },
            .sendToFloatWindow = [this](uint32_t n) { sent_.push_back(n); },
            .alarm = nullptr,
            .openMoreSettings = [this] { ++moreSettingsOpened_; }};
  }
  static void ClickArrow(SettingsDialogQt& dialog, int id, bool up) {
    QWidget* arrows = dialog.Control(id);
    ASSERT_NE(arrows, nullptr);
    auto* button = arrows->findChild<QToolButton*>(up ? "up" : "down");
    ASSERT_NE(button, nullptr);
    button->click();
  }
  static std::string TextOf(SettingsDialogQt& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.Control(id))->text().toStdString();
  }
  // Runs the opener's modal dialog: once it is up, one click on the normal
  // temperature's up arrow, then OK (a guard rejects a dialog that stays).
  // The title the dialog had, empty when no dialog came up.
  static std::string RaiseNormalTempAndOk(SettingsDialogOpenerQt& opener) {
    std::string title;
    QTimer::singleShot(0, [&] {
      SettingsDialogQt* dialog = opener.current();
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle().toStdString();
      ClickArrow(*dialog, kNormalTempArrows, true);
      qobject_cast<QAbstractButton*>(dialog->Control(kOkButton))->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (opener.current()) opener.current()->reject();
    });
    guard.start(20000);
    opener.ShowModal();
    return title;
  }

  caldera::testing::TempFolder folder_;
  std::string path_;
  LinuxConfigFiles files_;
  ConfigStore store_;
  Settings settings_;
  SettingsWriter writer_;
  std::vector<uint32_t> sent_;
  int moreSettingsOpened_ = 0;
};

// How wide a control must be to show all of its text in its own font.
int NeededWidth(QWidget& control) {
  const QFontMetrics metrics(control.font());
  if (auto* group = qobject_cast<QGroupBox*>(&control)) return metrics.horizontalAdvance(group->title()) + 16;
  if (auto* button = qobject_cast<QPushButton*>(&control)) return metrics.horizontalAdvance(button->text()) + 6;
  // Labels, check boxes and radio buttons: their own size hint holds the
  // text with the indicator and the style's spacing.
  return control.sizeHint().width();
}

TEST_F(SettingsDialogQtTest, NoTextIsClippedInTheDesktopFont) {
  SettingsDialogQt dialog(settings_, writer_, Ports(), nullptr);
  dialog.show();
  QApplication::processEvents();
  const DialogUnits units = dialog.units();
  EXPECT_EQ(dialog.width(), units.X(391));
  EXPECT_EQ(dialog.height(), units.Y(332));
  int checked = 0;
  for (const DialogControl& control : kSettingsDialogControls) {
    if (SettingsControlText(control.id).empty() || control.id == kGroupOther) continue;
    QWidget* widget = dialog.Control(control.id);
    ASSERT_NE(widget, nullptr) << control.id;
    EXPECT_LE(NeededWidth(*widget), widget->width())
        << control.id << " " << SettingsControlText(control.id) << " with units " << units.baseX << "x" << units.baseY;
    const bool oneLine =
        qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
    if (oneLine) {
      EXPECT_LE(QFontMetrics(widget->font()).height(), widget->height()) << control.id;
    }
    ++checked;
  }
  EXPECT_GT(checked, 30);
  const QString picture = QString::fromUtf8(CALDERA_BUILD_DIR) + "/settings_dialog.png";
  EXPECT_TRUE(dialog.grab().save(picture));
}

// The button "更多设置..." sits in space no control or painted scale uses,
// inside the group "其他设置", shows its whole text at scale 1 and 2 (the
// second in a child process with QT_SCALE_FACTOR=2), and opens the window
// over the dialog, which stays open. Pictures settings_dialog_more.png and
// settings_dialog_more@2x.png are left in the build folder.
TEST_F(SettingsDialogQtTest, MoreSettingsButtonFitsTheFreeSpaceAndOpensTheWindow) {
  SettingsDialogQt dialog(settings_, writer_, Ports(), nullptr);
  dialog.show();
  QApplication::processEvents();
  auto* button = qobject_cast<QPushButton*>(dialog.Control(kMoreSettingsButton));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text().toStdString(), "更多设置...");
  const QRect place = button->geometry();
  EXPECT_TRUE(dialog.rect().contains(place));
  EXPECT_LE(button->sizeHint().width(), place.width());
  EXPECT_LE(button->sizeHint().height(), place.height() + 2);  // the OK button's own slack
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
    const bool other = group->title().toStdString() == SettingsControlText(kGroupOther);
    EXPECT_EQ(group->geometry().contains(place), other) << group->title().toStdString();
  }
  for (const DialogControl& control : kSettingsDialogControls) {
    if (control.id == kMoreSettingsButton || control.kind == ControlKind::kGroup) continue;
    EXPECT_FALSE(dialog.Control(control.id)->geometry().intersects(place)) << control.id;
  }
  const SettingsDialogPicture painted = PlaceSettingsDialogPicture(settings_, dialog.units());
  for (const PixelRect& r :
       {painted.cpuSwatch, painted.gpuSwatch, painted.diskSwatch, painted.boardSwatch, painted.tempBands[0],
        painted.tempBands[2], painted.usageBands[0], painted.usageBands[2]}) {
    EXPECT_FALSE(QRect(r.left, r.top, r.Width(), r.Height()).intersects(place));
  }
  button->click();
  EXPECT_EQ(moreSettingsOpened_, 1);
  EXPECT_TRUE(dialog.isVisible()) << "the settings dialog stays under the window";

  const bool doubled = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
  const QString picture =
      QString::fromUtf8(CALDERA_BUILD_DIR) + (doubled ? "/settings_dialog_more@2x.png" : "/settings_dialog_more.png");
  EXPECT_TRUE(dialog.grab().save(picture));
  if (!doubled && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SettingsDialogQtTest.MoreSettingsButtonFitsTheFreeSpaceAndOpensTheWindow"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  }
}

TEST_F(SettingsDialogQtTest, ArrowClickWritesTheSettingsFileThrough) {
  SettingsDialogQt dialog(settings_, writer_, Ports(), nullptr);
  dialog.show();
  ClickArrow(dialog, kMostTempArrows, true);
  EXPECT_EQ(TextOf(dialog, kMostTempField), "91");
  EXPECT_NE(ReadText(path_).find("MostTemp=\"91\""), std::string::npos) << ReadText(path_);
  ClickArrow(dialog, kRefreshTimeArrows, false);
  EXPECT_NE(ReadText(path_).find("RefreshTime=\"2\""), std::string::npos) << ReadText(path_);
}

TEST_F(SettingsDialogQtTest, DigitFieldsRefuseLetterKeys) {
  SettingsDialogQt dialog(settings_, writer_, Ports(), nullptr);
  dialog.show();
  QWidget* field = dialog.Control(kNormalTempField);
  qobject_cast<QLineEdit*>(field)->end(false);
  for (const char* key : {"a", "-", "7"}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
    QApplication::sendEvent(field, &press);
  }
  EXPECT_EQ(TextOf(dialog, kNormalTempField), "607");
}

TEST_F(SettingsDialogQtTest, OpenerRunsTheDialogModallyAndOkClosesIt) {
  QWidget mainWindow;
  mainWindow.resize(610, 373);
  mainWindow.show();
  SettingsDialogOpenerQt opener(settings_, writer_, Ports(), mainWindow);
  EXPECT_EQ(RaiseNormalTempAndOk(opener), kSettingsDialogTitle);
  EXPECT_EQ(opener.current(), nullptr);
  EXPECT_NE(ReadText(path_).find("NormalTemp=\"61\""), std::string::npos) << ReadText(path_);
  EXPECT_EQ(sent_, (std::vector<uint32_t>{UM_MEMCLEAN_RESCHEDULE}));
}

// Before the settings file is open the dialog still opens; what OK takes
// stays in Settings.
TEST_F(SettingsDialogQtTest, OpenerBeforeTheSettingsFileIsOpenStillRunsTheDialog) {
  QWidget mainWindow;
  SettingsWriter unbound(settings_);
  SettingsDialogOpenerQt opener(settings_, unbound, Ports(), mainWindow);
  const int32_t before = settings_.normalTemp;
  EXPECT_EQ(RaiseNormalTempAndOk(opener), kSettingsDialogTitle);
  EXPECT_EQ(settings_.normalTemp, before + 1);
  EXPECT_EQ(ReadText(path_).find("NormalTemp=\"" + std::to_string(before + 1) + "\""), std::string::npos);
}

// The real program under openbox: the gear opens the dialog, an arrow click
// and OK leave the new threshold in the program's settings file.
TEST(SettingsDialogProgramTest, GearOpensTheDialogAndTheArrowAndOkReachTheFile) {
  using namespace std::chrono_literals;
  using caldera::testing::PrivateDisplay;
  using caldera::testing::Program;
  using caldera::testing::TempFolder;
  using caldera::testing::WaitUntil;
  App();
  TempFolder runtime, config, programFolder;
  ::chmod(runtime.path().c_str(), 0700);
  caldera::testing::MarkGraphicsTipSeen(config);
  std::filesystem::copy_file(CALDERA_BINARY, programFolder.File("caldera"));
  PrivateDisplay desktop(PrivateDisplay::Panel::kNone, runtime.File(""));
  ASSERT_TRUE(desktop.ready()) << "Xvfb with openbox did not come up";
  Program program({}, caldera::testing::OwnDesktopEnv(desktop.display(), runtime, config, nullptr),
                  runtime.File("stderr"), programFolder.File("caldera"));
  // Where the window's client area lies on the screen, as the server says
  // (under a frame, xdotool's answer can be off by the frame).
  const auto clientOrigin = [&](const std::string& window) {
    const std::string info = desktop.Capture("xwininfo -id " + window);
    PrivateDisplay::Point p{-1, -1};
    const auto x = info.find("Absolute upper-left X:"), y = info.find("Absolute upper-left Y:");
    if (x != std::string::npos) std::sscanf(info.c_str() + x, "Absolute upper-left X: %d", &p.x);
    if (y != std::string::npos) std::sscanf(info.c_str() + y, "Absolute upper-left Y: %d", &p.y);
    return p;
  };
  const auto settledWindow = [&](const std::string& title) {
    std::string window;
    WaitUntil(
        [&] {
          const auto found = desktop.VisibleWindows(program.pid(), title);
          if (found.size() == 1) window = found[0];
          return !window.empty();
        },
        30s);
    PrivateDisplay::Point last{-2, -2}, now{-3, -3};
    if (!window.empty()) {
      WaitUntil([&] {
        now = clientOrigin(window);
        const bool still = now == last && now.x >= 0;
        last = now;
        std::this_thread::sleep_for(50ms);
        return still;
      });
    }
    return std::make_pair(window, last);
  };
  const auto click = [&](PrivateDisplay::Point origin, int x, int y) {
    desktop.MovePointer({origin.x + x, origin.y + y});
    std::this_thread::sleep_for(50ms);
    return desktop.Run("xdotool click 1");
  };

  const auto [mainWindow, mainOrigin] = settledWindow(kMainWindowTitle);
  ASSERT_FALSE(mainWindow.empty()) << "no main window";
  const PixelRect gear = main_window_layout::kSettingsButton;
  ASSERT_TRUE(click(mainOrigin, (gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2));
  const auto [dialog, dialogOrigin] = settledWindow(kSettingsDialogTitle);
  ASSERT_FALSE(dialog.empty()) << "the gear opened no settings dialog";

  // The program places its controls by the same font as this process.
  const DialogUnits u = MeasureDialogUnits(MainWindowLabelFont());
  ASSERT_TRUE(click(dialogOrigin, u.X(357) + u.X(11) / 2, u.Y(78) + u.Y(14) / 4));  // MostTemp's up arrow
  const std::string file = programFolder.File("config/caldera.xml");
  EXPECT_TRUE(WaitUntil([&] { return ReadText(file).find("MostTemp=\"91\"") != std::string::npos; }, 10s))
      << ReadText(file);
  ASSERT_TRUE(click(dialogOrigin, u.X(322) + u.X(59) / 2, u.Y(308) + u.Y(16) / 2));  // OK
  EXPECT_TRUE(WaitUntil([&] { return desktop.VisibleWindows(program.pid(), kSettingsDialogTitle).empty(); }, 10s));
  EXPECT_NE(ReadText(file).find("NormalTemp=\"60\""), std::string::npos) << ReadText(file);  // written by OK
  EXPECT_TRUE(program.Running());
}

}  // namespace
}  // namespace caldera
