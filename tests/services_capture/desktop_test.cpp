// The desktop side on a real X server of its own (Xvfb with openbox). The
// camera: the screen's pixels at the main window, a window lying over it
// included, go to the clipboard (read back with xclip) and into a JPEG file
// under exactly the name typed in the save dialog; Yes opens it with the
// desktop's opener. The update menu: inside the work area, chosen by its keys.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "main/gui_session_qt.h"
#include "model/user_texts.h"
#include "services/screenshot_desktop_qt.h"
#include "services/update_menu_qt.h"
#include "tests/support/private_display.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/temp_folder.h"
#include "ui/message_box_qt.h"
#include "ui/ui_dispatcher_qt.h"

// Photographs real windows on a private X server and checks the picture on the clipboard, in the
// saved file and at the opener; further tests cover awkward save targets and the update menu's
// place and keys. DesktopTest holds the X server, a recording xdg-open and the QApplication for a
// whole suite, created in that order because Qt connects to the display as it starts. Calls that
// block on a dialog or menu are answered by a QTimer started beforehand. Results that arrive later
// are awaited with SpinUntil, which keeps the event loop turning meanwhile.
extern char** environ;

namespace caldera {
namespace {

namespace fs = std::filesystem;

using caldera::testing::PrivateDisplay;

// A window of one flat colour. It is frameless and of fixed size, so a point inside it maps to the
// screen by adding the top left corner of its geometry.
class SolidWindow : public QWidget {
 public:
  SolidWindow(QColor colour, QRect geometry) : colour_(colour) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setGeometry(geometry);
    setFixedSize(geometry.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

 private:
  QColor colour_;
};

// Compares channel by channel with a tolerance of 23, which absorbs JPEG rounding: an expected red
// of 200 accepts 177 to 223.
bool Near(QRgb pixel, QColor expected) {
  return std::abs(qRed(pixel) - expected.red()) < 24 && std::abs(qGreen(pixel) - expected.green()) < 24 &&
         std::abs(qBlue(pixel) - expected.blue()) < 24;
}

// Every quantisation table of a JPEG made at quality 100 holds only ones.
bool QuantisationIsQuality100(const QByteArray& jpeg) {
  int tables = 0;
  // Starts behind the two-byte start-of-image marker and steps from segment to segment.
  for (qsizetype i = 2; i + 4 < jpeg.size();) {
    if (static_cast<unsigned char>(jpeg[i]) != 0xFF) return false;
    const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
    // The length is big-endian and counts its own two bytes but not the marker, so the segment
    // ends at i + 2 + length.
    const int length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
    if (marker == 0xDB) {
      // One segment may hold several tables of 65 bytes, an info byte and 64 values. Length 67
      // gives one pass (2 + 65), length 132 gives two.
      for (qsizetype t = i + 4; t < i + 2 + length; t += 65) {
        if ((static_cast<unsigned char>(jpeg[t]) >> 4) != 0) return false;  // 8-bit tables only
        for (int k = 1; k <= 64; ++k) {
          if (static_cast<unsigned char>(jpeg[t + k]) != 1) return false;
        }
        ++tables;
      }
    }
    if (marker == 0xDA) break;  // the image data follows
    i += 2 + length;
  }
  // Data without a table must not pass merely because no wrong value was met.
  return tables > 0;
}

class DesktopTest : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, the derived ones included. Without a usable
  // display it returns early and app_ stays null, which SetUp turns into a skip.
  static void SetUpTestSuite() {
    display_ = new PrivateDisplay;
    if (!display_->ready()) return;
    // The desktop's opener is whatever xdg-open PATH finds: here one that
    // records what it was asked to open.
    opener_ = new testing::TempFolder;
    const std::string script = opener_->File("xdg-open");
    // The script writes to a temporary name and then renames it, so a test that sees "opened" can
    // read it whole at once.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opener_->File("opened.tmp") << "' && mv '"
                          << opener_->File("opened.tmp") << "' '" << opener_->File("opened") << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (opener_->path() + ":" + std::getenv("PATH")).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QApplication keeps references to argc and argv, so they must outlive it; hence the statics.
    static int argc = 1;
    static char name[] = "caldera_tests_services_capture";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }

  // The application goes before its X server does.
  static void TearDownTestSuite() {
    delete app_;
    // The pointers go back to null because the next suite in this process sets them up again, and
    // SetUp judges by app_.
    app_ = nullptr;
    delete opener_;
    opener_ = nullptr;
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (!app_) GTEST_SKIP() << "no private X server (Xvfb) could be started";
    // A record left by an earlier test would otherwise look like a call to the opener in this one.
    fs::remove(opener_->File("opened"));
  }

  // Runs the event loop until done() holds or 20 s have passed.
  static bool SpinUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      ::usleep(5'000);
    }
    // The condition is asked once more after the loop, so done() must bear being called again
    // after it has held.
    return done();
  }

  // The clipboard as another client sees it. xclip runs while this process's
  // event loop keeps serving the selection.
  static QImage ClipboardThroughXclip() {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    // Blocking in waitForFinished would stall xclip, since this process has to answer its request
    // for the selection.
    SpinUntil([&] { return xclip.state() == QProcess::NotRunning; });
    // If xclip fails or is not installed the image is null, and the callers' size assertions stop
    // the test before a pixel is read.
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
  }

  static inline PrivateDisplay* display_ = nullptr;
  static inline testing::TempFolder* opener_ = nullptr;
  static inline QApplication* app_ = nullptr;
  // Fresh for each test, unlike the static members above, because gtest builds a new fixture
  // object per test.
  testing::TempFolder temp_;
};

// The two colours lie 180 apart in red and in blue, so no pixel can be Near both.
const QColor kMainColour(200, 40, 30);
const QColor kOverColour(20, 60, 210);

TEST_F(DesktopTest, CameraPutsTheScreenOnTheClipboardAndSavesJpegUnderTheTypedName) {
  SolidWindow main(kMainColour, QRect(100, 120, kMainWindowWidth, kMainWindowHeight));
  main.show();
  SolidWindow over(kOverColour, QRect(600, 300, 200, 100));
  over.show();
  over.raise();
  ASSERT_TRUE(SpinUntil([&] { return main.isVisible() && over.isVisible(); }));
  // Give the server time to paint both windows: wait until the screen shows them.
  QScreen* screen = QGuiApplication::primaryScreen();
  QImage last;
  ASSERT_TRUE(SpinUntil([&] {
    const QImage now = screen->grabWindow(0, 0, 0, 1280, 1024).toImage();
    last = now;
    // Both points are in screen coordinates: (110, 130) is 10 pixels inside the main window, (650,
    // 320) lies in the smaller window over it.
    const bool shown = Near(now.pixel(110, 130), kMainColour) && Near(now.pixel(650, 320), kOverColour);
    if (!shown) {
      // A window mapped while the window manager was still taking over the
      // screen can stay unpainted: ask again.
      over.raise();
      main.update();
      over.update();
    }
    return shown;
  })) << "main at "
      << main.frameGeometry().x() << "," << main.frameGeometry().y() << "; over at " << over.frameGeometry().x() << ","
      << over.frameGeometry().y() << "; screen kept in "
      << (last.save(QString::fromStdString(temp_.File("../caldera-screen.png"))), "/tmp/caldera-screen.png");

  UiDispatcherQt ui;
  MessageBoxQt messages(ui);
  ScreenshotDesktopQt desktop(main);
  ScreenshotService service(desktop, messages);
  const std::string typed = temp_.File("shot");  // no extension, none added
  QString proposed;
  QString question;
  QTimer driver;
  // The save dialog and the message box hold up their caller while they are open, so they are
  // answered from this timer, which still fires in their event loops.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // "fileNameEdit" is the object name of the name field in Qt's own file dialog; a native
      // dialog would have no such child.
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
        proposed = edit->text();
        edit->setText(QString::fromStdString(typed));
      }
      // Called by name because QFileDialog declares accept() protected.
      QMetaObject::invokeMethod(dialog, "accept");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // The text is stored before the click closes the box. A question that is not empty is also
      // the sign the wait below looks for.
      question = box->text();
      box->button(QMessageBox::Yes)->click();
    }
  });
  driver.start(50);

  service.CaptureMainWindow();
  EXPECT_TRUE(SpinUntil([&] { return !question.isEmpty(); })) << "the save reports when the file is written";
  driver.stop();

  EXPECT_TRUE(desktop.pictureFromScreen());
  // The name carries the time of the capture, so only its shape can be checked.
  EXPECT_TRUE(
      QRegularExpression(QString::fromUtf8("^Kestrel温控截图\\d\\d-\\d\\d-\\d\\d\\.jpg$")).match(proposed).hasMatch())
      << proposed.toStdString();
  EXPECT_EQ(question.toStdString(), kScreenshotSavedText);

  const QImage clipboard = ClipboardThroughXclip();
  ASSERT_EQ(clipboard.size(), QSize(kMainWindowWidth, kMainWindowHeight));
  EXPECT_TRUE(Near(clipboard.pixel(10, 10), kMainColour));
  // Picture coordinates start at the main window's corner: (550, 200) is screen point (100 + 550,
  // 120 + 200) = (650, 320), inside the covering window. A picture rendered from the main window
  // alone would show the main colour here.
  EXPECT_TRUE(Near(clipboard.pixel(550, 200), kOverColour)) << "the window lying over the main window";

  std::ifstream saved(typed, std::ios::binary);
  const QByteArray jpeg = QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(saved), {}));
  ASSERT_GT(jpeg.size(), 3);
  EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")) << "JPEG data";
  EXPECT_TRUE(QuantisationIsQuality100(jpeg));
  // Neither the dialog nor the service may add an extension to the typed name.
  EXPECT_FALSE(fs::exists(typed + ".jpg"));
  const QImage file = QImage::fromData(jpeg, "JPEG");
  EXPECT_EQ(file.size(), QSize(kMainWindowWidth, kMainWindowHeight));
  EXPECT_TRUE(Near(file.pixel(550, 200), kOverColour));

  const std::string record = opener_->File("opened");
  // The opener is a separate process, so its record may appear some time after Yes was clicked.
  ASSERT_TRUE(SpinUntil([&] { return fs::exists(record); })) << "the desktop's opener was not asked";
  std::ifstream opened(record);
  std::string target;
  std::getline(opened, target);
  // The opener must get a file URL: toLocalFile() yields an empty string for a bare path, which
  // would fail the comparison.
  EXPECT_EQ(QUrl(QString::fromStdString(target)).toLocalFile().toStdString(), typed);
}

// Goes through GuiSession's own wiring instead of a hand-built service, and cancels the save
// dialog.
TEST_F(DesktopTest, TheSessionsCameraTakesTheRealMainWindowAndACancelSavesNothing) {
  testing::CallLog log;
  RunState run;
  Settings settings;
  SensorRecords records;
  testing::RecordingServices services(log);
  services.tipShown = true;  // no graphics tip over the window being photographed
  testing::NullReaders readers;
  SettingsWriter writer(settings);
  GuiSession session(run, settings, writer, records, services, readers, WorkerBodies{});
  session.Start();
  MainWindowQt& window = session.window();
  ASSERT_TRUE(SpinUntil([&] { return window.isVisible(); }));
  // Both surfaces must be something other than the Absent objects, or the capture below would not
  // exercise the real camera.
  ASSERT_NE(session.surfaces().screenshot, &Absent::screenshot);
  ASSERT_NE(session.surfaces().updater, &Absent::updater);
  // The window's own rendering, to compare the screen's pixels with.
  const QImage rendered = window.grab().toImage();
  const QPoint probe(rendered.width() / 2, rendered.height() / 2);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(SpinUntil([&] {
    // Worked out anew on each pass, because the window manager may still move the window.
    const QPoint at = window.frameGeometry().topLeft() + probe;
    return Near(screen->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0), rendered.pixelColor(probe));
  }));

  bool cancelled = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      QMetaObject::invokeMethod(dialog, "reject");
      cancelled = true;
    }
  });
  driver.start(50);
  // Returns only after the driver has rejected the dialog, so the timer can be stopped right away.
  session.surfaces().screenshot->CaptureMainWindow();
  driver.stop();

  EXPECT_TRUE(cancelled);
  // The picture must be on the clipboard although the save was cancelled.
  const QImage clipboard = ClipboardThroughXclip();
  ASSERT_EQ(clipboard.size(), QSize(kMainWindowWidth, kMainWindowHeight));
  EXPECT_TRUE(Near(clipboard.pixel(probe), rendered.pixelColor(probe)));
  EXPECT_FALSE(fs::exists(opener_->File("opened")));
}

// Saving the picture over a path that is not a plain file of the user's, or
// where the disk takes no more bytes: the window never waits on the path,
// nothing is written through a link, and an old file is never lost.
struct HostileTargetCase {
  const char* name;
  // Prepares the save target at path. The bystander already exists with kOldContents and must read
  // the same after the save.
  std::function<void(const std::string& path, const std::string& bystander)> plant;
  bool fullDisk = false;
};
// gtest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const HostileTargetCase& row, std::ostream* out) { *out << row.name; }

class ScreenshotTargetTest : public DesktopTest, public ::testing::WithParamInterface<HostileTargetCase> {
 protected:
  // The save's error number once it has reported.
  static int SaveAndWait(ScreenshotDesktopQt& desktop, const std::string& path) {
    std::optional<int> result;
    desktop.SaveAsJpeg(path, [&](int error) { result = error; });
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    // After a timeout -1 is returned, but the test has already failed here.
    EXPECT_TRUE(SpinUntil([&] { return result.has_value(); })) << "the save never reported";
    return result.value_or(-1);
  }
};

const std::string kOldContents = "an older picture the user keeps";

TEST_P(ScreenshotTargetTest, IsRefusedOrReplacedWholeAndNothingElseChanges) {
  SolidWindow main(kMainColour, QRect(100, 120, kMainWindowWidth, kMainWindowHeight));
  main.show();
  ASSERT_TRUE(SpinUntil([&] { return main.isVisible(); }));
  ScreenshotDesktopQt desktop(main);
  ASSERT_TRUE(desktop.Capture());
  const std::string path = temp_.File("shot.jpg");
  const std::string bystander = temp_.File("bystander");
  // Must be written before plant() runs, since some rows link to this file or rename it.
  std::ofstream(bystander) << kOldContents;
  GetParam().plant(path, bystander);

  struct sigaction ignore {
  }, previous{};
  // Writing past the size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error the save can report.
  ignore.sa_handler = SIG_IGN;
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  if (GetParam().fullDisk) {
    ::sigaction(SIGXFSZ, &ignore, &previous);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without privileges.
    limit = saved;
    limit.rlim_cur = 4096;  // the disk is full after 4 KiB: less than the picture, more than the old file
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  const int error = SaveAndWait(desktop, path);
  // The limit holds for the whole process, so it is lifted before anything else is written, and
  // the signal's old action returns only after that.
  if (GetParam().fullDisk) {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
  }

  EXPECT_NE(error, 0);
  std::ifstream kept(bystander);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kOldContents);
  // A failed save must also clear away its temporary file, recognised by ".tmp-" in the name.
  for (const auto& entry : fs::directory_iterator(temp_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
  }
}

// The fifo has no reader, so a plain open for writing would wait forever. The link would lead a
// careless write into the bystander.
INSTANTIATE_TEST_SUITE_P(
    Targets, ScreenshotTargetTest,
    ::testing::Values(
        HostileTargetCase{"Fifo", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); }},
        HostileTargetCase{
            "LinkToAnotherFile",
            [](const std::string& path, const std::string& bystander) { fs::create_symlink(bystander, path); }},
        HostileTargetCase{"Folder", [](const std::string& path, const std::string&) { fs::create_directory(path); }},
        HostileTargetCase{"OldFileOnAFullDisk",
                          [](const std::string& path, const std::string& bystander) {
                            fs::rename(bystander, path);
                            // Both names share one inode, so truncating or overwriting the old
                            // file in place would show in the bystander.
                            fs::create_hard_link(path, bystander);  // the old file, seen through a second name
                          },
                          true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, ASaveOverAnOldFileReplacesItWholeAndKeepsItsMode) {
  SolidWindow main(kMainColour, QRect(100, 120, kMainWindowWidth, kMainWindowHeight));
  main.show();
  ASSERT_TRUE(SpinUntil([&] { return main.isVisible(); }));
  ScreenshotDesktopQt desktop(main);
  ASSERT_TRUE(desktop.Capture());
  const std::string path = temp_.File("shot.jpg");
  std::ofstream(path) << kOldContents;
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that ignored the old mode would be noticed.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  std::optional<int> result;
  desktop.SaveAsJpeg(path, [&](int error) { result = error; });
  ASSERT_TRUE(SpinUntil([&] { return result.has_value(); }));

  EXPECT_EQ(*result, 0);
  std::ifstream saved(path, std::ios::binary);
  // The 31 bytes of old text do not decode as a JPEG, so a picture of the right size proves the
  // contents were replaced.
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(saved), {})), "JPEG")
                .size(),
            QSize(kMainWindowWidth, kMainWindowHeight));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct MenuKeyCase {
  const char* name;
  Qt::Key key;
  const char* text;
  // Empty when the menu is left without a choice.
  std::optional<LaunchStep> chosen;
};
void PrintTo(const MenuKeyCase& row, std::ostream* out) { *out << row.name; }

class UpdateMenuTest : public DesktopTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(UpdateMenuTest, OpensInsideTheWorkAreaAtACornerAndAnswersItsKeys) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  // Five pixels from the corner there is no room for the menu below or right of the pointer, so it
  // has to be shifted to fit.
  QCursor::setPos(area.right() - 5, area.bottom() - 5);
  // The X server moves the pointer on its own time, so the menu must not open before the new
  // position is reported.
  ASSERT_TRUE(SpinUntil([&] { return QCursor::pos() == QPoint(area.right() - 5, area.bottom() - 5); }));
  QRect shownAt;
  QStringList items;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The timer may fire before the menu is up; that tick does nothing.
    if (!menu || !menu->isVisible()) return;
    shownAt = menu->geometry();
    // The texts are appended, so the comparison below also requires that the menu was gone after
    // the first key.
    for (const QAction* action : menu->actions()) items << action->text();
    QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier, GetParam().text);
    // sendEvent delivers before it returns, which lets the event live on the stack.
    QCoreApplication::sendEvent(menu, &press);
  });
  driver.start(50);

  UpdateMenuQt menu;
  const std::optional<LaunchStep> chosen = menu.Choose();
  driver.stop();

  EXPECT_EQ(chosen, GetParam().chosen);
  EXPECT_EQ(items,
            (QStringList{QString::fromUtf8(kUpdateMenuCheckText), QString::fromUtf8(kUpdateMenuInstallSuiteText)}));
  EXPECT_TRUE(area.contains(shownAt)) << shownAt.x() << "," << shownAt.y() << " " << shownAt.width() << "x"
                                      << shownAt.height();
}

INSTANTIATE_TEST_SUITE_P(Keys, UpdateMenuTest,
                         ::testing::Values(MenuKeyCase{"MnemonicU", Qt::Key_U, "u", LaunchStep::kUpdateCheck},
                                           MenuKeyCase{"MnemonicT", Qt::Key_T, "t", LaunchStep::kSuiteInstall},
                                           MenuKeyCase{"Escape", Qt::Key_Escape, "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tests only the decision by platform name. The "wayland-egl" row shows that comparing with
// "wayland" alone would not be enough.
TEST_F(DesktopTest, WithoutScreenAccessTheWindowDrawsItself) {
  EXPECT_TRUE(ScreenCaptureAllowed("xcb"));
  EXPECT_FALSE(ScreenCaptureAllowed("wayland"));
  EXPECT_FALSE(ScreenCaptureAllowed("wayland-egl"));
}

}  // namespace
}  // namespace caldera
