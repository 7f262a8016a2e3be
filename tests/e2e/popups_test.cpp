// The real program's one-time hints on recorded machines, on an X server of
// the test's own: the notice over the main window on a machine with two
// graphics cards ("不再提示" keeps it away for good), and the graphics tip on
// a machine without a graphics temperature, shown once per user.
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "model/settings.h"
#include "model/user_texts.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x11_photograph.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using caldera::testing::OwnDesktopEnv;
using caldera::testing::PrivateDisplay;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using namespace std::chrono_literals;

struct Geometry {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

// The callout's white at 0xBF over the main window's slate is about 200 grey.
bool Light(QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180; }
bool Dark(QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }

int Count(const QImage& image, QRect r, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixel(x, y));
  }
  return n;
}

class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(desktop_.ready()) << "Xvfb with openbox did not come up";
    ::chmod(runtime_.path().c_str(), 0700);
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "--- stderr:\n%s\n", ReadText(runtime_.File("stderr")).c_str());
    caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
    if (x11_) xcb_disconnect(x11_);
  }

  // The visible windows of a process, with their places on the screen.
  std::vector<Geometry> WindowsOf(pid_t pid) const {
    std::vector<Geometry> found;
    for (const std::string& id : desktop_.VisibleWindows(pid)) {
      Geometry g{id};
      std::istringstream shell(desktop_.Capture("xdotool getwindowgeometry --shell " + id));
      for (std::string line; std::getline(shell, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
      }
      found.push_back(g);
    }
    return found;
  }

  std::optional<Geometry> WindowSized(pid_t pid, int width, int height) const {
    for (const Geometry& g : WindowsOf(pid)) {
      if (g.width == width && g.height == height) return g;
    }
    return std::nullopt;
  }

  // The title compared whole, not as xdotool's search pattern.
  std::string WindowNamed(pid_t pid, const char* title) const {
    for (const Geometry& g : WindowsOf(pid)) {
      std::string name = desktop_.Capture("xdotool getwindowname " + g.id);
      while (!name.empty() && name.back() == '\n') name.pop_back();
      if (name == title) return g.id;
    }
    return {};
  }

  // The window manager stacks upper above lower (bottom to top in _NET_CLIENT_LIST_STACKING).
  bool StackedAbove(const std::string& upper, const std::string& lower) const {
    std::string list = desktop_.Capture("xprop -root _NET_CLIENT_LIST_STACKING");
    const auto equals = list.find('#');
    if (equals == std::string::npos) return false;
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream ids(list.substr(equals + 1));
    int upperAt = -1, lowerAt = -1, at = 0;
    for (std::string id; ids >> id; ++at) {
      const unsigned long window = std::stoul(id, nullptr, 16);
      if (window == std::stoul(upper)) upperAt = at;
      if (window == std::stoul(lower)) lowerAt = at;
    }
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
  }

  bool OffTheTaskList(const std::string& window) const {
    return desktop_.Capture("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR") !=
           std::string::npos;
  }

  void Machine(std::initializer_list<const char*> trees) {
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    for (const char* tree : trees) fs::copy(std::string(CALDERA_FIXTURES) + "/" + tree, sysroot_.path(), options);
  }

  std::unique_ptr<Program> Start() {
    return std::make_unique<Program>(std::vector<std::string>{},
                                     OwnDesktopEnv(desktop_.display(), runtime_, config_, sysroot_.path().c_str()),
                                     runtime_.File("stderr"), binary_);
  }

  // The window's pixels as the server holds them; null when it is gone.
  QImage Photograph(const std::string& window) {
    if (!x11_) x11_ = xcb_connect(desktop_.display().c_str(), nullptr);
    return caldera::testing::PhotographWindow(x11_, xcb_window_t(std::stoul(window)));
  }

  // What the screen shows in r: the root window's pixels.
  QImage PhotographScreen(QRect r) {
    if (!x11_) x11_ = xcb_connect(desktop_.display().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data;
    const QImage whole = caldera::testing::PhotographWindow(x11_, screen->root, r.right() + 1, r.bottom() + 1);
    return whole.isNull() ? whole : whole.copy(r);
  }

  // The main window once the sampling timers run: the history graph has its
  // first CPU sample. The start-up hints come before the timers are armed.
  Geometry SamplingMainWindow(pid_t pid) {
    std::string id;
    EXPECT_TRUE(WaitUntil([&] { return !(id = WindowNamed(pid, kMainWindowTitle)).empty(); }, 20s)) << "no main window";
    const ColourSetting cpu = Settings().cpuColor;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const QImage shot = Photograph(id);
          if (shot.size() != QSize(kMainWindowWidth, kMainWindowHeight)) return false;
          int curve = 0;
          for (int y = 97; y < 308; ++y) {
            for (int x = 58; x < 505; ++x) {
              const QRgb p = shot.pixel(x, y);
              curve +=
                  std::abs(qRed(p) - cpu.red) + std::abs(qGreen(p) - cpu.green) + std::abs(qBlue(p) - cpu.blue) < 40;
            }
          }
          return curve > 0;
        },
        20s))
        << "sampling never started";
    return WindowSized(pid, kMainWindowWidth, kMainWindowHeight).value_or(Geometry{id});
  }

  xcb_connection_t* x11_ = nullptr;
  TempFolder runtime_, config_, sysroot_, programDir_;
  // Each start runs from its own copy, so the settings file beside it is the test's own.
  std::string binary_ = caldera::testing::InstallProgramCopy(programDir_);
  PrivateDisplay desktop_{PrivateDisplay::Panel::kNone, runtime_.File("")};
};

// A GeForce that reports its temperature beside a server board's display
// chip: two adapters, so the notice, and no tip.
TEST_F(PopupsTest, NoticeOnTwoGraphicsCardsUntilTurnedOff) {
  Machine({"identity/desktop-i7-4c8t", "cpu/amd-zen2", "gpu/nouveau_desktop"});
  {
    auto program = Start();
    const Geometry main = SamplingMainWindow(program->pid());
    std::optional<Geometry> notice;
    ASSERT_TRUE(
        WaitUntil([&] { return (notice = WindowSized(program->pid(), kNoticeWidth, kNoticeHeight)).has_value(); }, 10s))
        << "no notice";
    EXPECT_EQ(notice->x, main.x + 194);
    EXPECT_EQ(notice->y, main.y + 70);
    EXPECT_TRUE(WindowNamed(program->pid(), kGraphicsTipTitle).empty()) << "a tip although the cards report";

    QImage shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
          shot = Photograph(notice->id);
          return shot.size() == QSize(kNoticeWidth, kNoticeHeight) && Count(shot, QRect(40, 30, 208, 70), Dark) > 300;
        },
        10s))
        << "the notice text never showed";
    shot.save(QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/notice_screenshot.png"));
    EXPECT_GT(Count(shot, QRect(10, 26, 238, 95), Light), 5000) << "no light callout";
    EXPECT_GE(Count(shot, QRect(100, 124, 51, 1), Dark), 45) << "no underline under 我知道啦";

    // "不再提示": written to the settings file, and the notice goes.
    desktop_.Run("xdotool mousemove --window " + notice->id + " 200 115 click 1");
    EXPECT_TRUE(WaitUntil(
        [&] {
          return ReadText(programDir_.File("config/caldera.xml")).find("<Notice Show=\"false\"") != std::string::npos;
        },
        10s))
        << ReadText(programDir_.File("config/caldera.xml"));
    EXPECT_TRUE(WaitUntil([&] { return !WindowSized(program->pid(), kNoticeWidth, kNoticeHeight); }, 10s));
  }
  // The next start shows none.
  auto again = Start();
  SamplingMainWindow(again->pid());
  EXPECT_FALSE(WindowSized(again->pid(), kNoticeWidth, kNoticeHeight)) << "the notice came back";
}

// Closed by the window manager and brought back by a second start, the main
// window is raised over everything: the notice comes back over it, where
// its links can be clicked. Like the strip it has no button on the task
// list, before and after.
TEST_F(PopupsTest, NoticeComesBackOverTheMainWindowAndOffTheTaskList) {
  Machine({"identity/desktop-i7-4c8t", "cpu/amd-zen2", "gpu/nouveau_desktop"});
  auto program = Start();
  const Geometry main = SamplingMainWindow(program->pid());
  std::optional<Geometry> notice;
  ASSERT_TRUE(
      WaitUntil([&] { return (notice = WindowSized(program->pid(), kNoticeWidth, kNoticeHeight)).has_value(); }, 10s))
      << "no notice";
  EXPECT_TRUE(WaitUntil([&] { return StackedAbove(notice->id, main.id); })) << "the notice starts under the window";
  EXPECT_TRUE(WaitUntil([&] { return OffTheTaskList(notice->id); })) << desktop_.Capture("xprop -id " + notice->id);

  const std::string close = std::string(CALDERA_BUILD_DIR) + "/tests/support/x11_close/caldera_x11_close";
  ASSERT_EQ(std::system(("timeout 10 " + close + " " + main.id).c_str()), 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return !WindowSized(program->pid(), kNoticeWidth, kNoticeHeight) &&
               !WindowSized(program->pid(), kMainWindowWidth, kMainWindowHeight);
      },
      10s))
      << "closing left the main window or the notice shown";
  EXPECT_EQ(Start()->WaitExit(), 0) << "the second start did not hand over";
  ASSERT_TRUE(WaitUntil(
      [&] {
        return WindowSized(program->pid(), kNoticeWidth, kNoticeHeight).has_value() &&
               WindowSized(program->pid(), kMainWindowWidth, kMainWindowHeight).has_value();
      },
      10s))
      << "the main window or the notice did not come back";
  EXPECT_TRUE(WaitUntil([&] { return StackedAbove(notice->id, main.id); }))
      << desktop_.Capture("xprop -root _NET_CLIENT_LIST_STACKING");
  EXPECT_TRUE(WaitUntil([&] { return OffTheTaskList(notice->id); })) << desktop_.Capture("xprop -id " + notice->id);

  // What the pointer reaches at "不再提示" is the notice's link.
  desktop_.Run("xdotool mousemove --window " + notice->id + " 200 115 click 1");
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ReadText(programDir_.File("config/caldera.xml")).find("<Notice Show=\"false\"") != std::string::npos;
      },
      10s))
      << "不再提示 was not reachable";
}

// Where nothing composites, the callout's clear rows above its body let the
// main window show through: the screen there is the same with the notice
// mapped and with it taken away. Only the pointer, near x = 64, covers it.
TEST_F(PopupsTest, NoticeWithoutCompositorShowsTheWindowBelowAboveItsBody) {
  Machine({"identity/desktop-i7-4c8t", "cpu/amd-zen2", "gpu/nouveau_desktop"});
  auto program = Start();
  SamplingMainWindow(program->pid());
  std::optional<Geometry> notice;
  ASSERT_TRUE(
      WaitUntil([&] { return (notice = WindowSized(program->pid(), kNoticeWidth, kNoticeHeight)).has_value(); }, 10s))
      << "no notice";
  const QRect clearRows(notice->x, notice->y, kNoticeWidth, 18);
  QImage withNotice;
  ASSERT_TRUE(WaitUntil(
      [&] {
        withNotice = PhotographScreen(QRect(notice->x, notice->y, kNoticeWidth, kNoticeHeight));
        return !withNotice.isNull() && Count(withNotice, QRect(40, 30, 208, 70), Dark) > 300;
      },
      10s))
      << "the notice text never showed";
  withNotice.save(QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/notice_without_compositor.png"));

  ASSERT_TRUE(desktop_.Run("xdotool windowunmap --sync " + notice->id));
  QImage below, previous;
  ASSERT_TRUE(WaitUntil(
      [&] {
        previous = below;
        below = PhotographScreen(clearRows);
        return !below.isNull() && below == previous;
      },
      10s))
      << "the main window did not settle";

  int same = 0, compared = 0;
  for (int y = 0; y < clearRows.height(); ++y) {
    for (int x = 0; x < clearRows.width(); ++x) {
      if (x >= 44 && x < 86) continue;  // the pointer
      ++compared;
      same += withNotice.pixel(x, y) == below.pixel(x, y);
    }
  }
  EXPECT_GT(same, compared * 95 / 100) << same << " of " << compared << " pixels show the window below";
}

// No graphics card at all: the tip, once; cancelled, it stays away.
TEST_F(PopupsTest, GraphicsTipOnceWithoutAGraphicsTemperature) {
  Machine({"identity/desktop-i7-4c8t", "cpu/amd-zen2"});
  {
    auto program = Start();
    std::string tip;
    ASSERT_TRUE(WaitUntil([&] { return !(tip = WindowNamed(program->pid(), kGraphicsTipTitle)).empty(); }, 20s))
        << "no graphics tip";
    EXPECT_FALSE(WindowSized(program->pid(), kNoticeWidth, kNoticeHeight)) << "a notice without two cards";
    QImage shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
          shot = Photograph(tip);
          return !shot.isNull() && Count(shot, QRect(QPoint(0, 0), shot.size()), Light) > 500;
        },
        10s))
        << "no texts on the tip";
    shot.save(QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/graphics_tip_screenshot.png"));
    // Escape is its cancel button; asked again until the window manager has given it the keyboard.
    EXPECT_TRUE(WaitUntil(
        [&] {
          desktop_.Run("xdotool windowactivate --sync " + tip + " key --clearmodifiers Escape");
          return WindowNamed(program->pid(), kGraphicsTipTitle).empty();
        },
        10s))
        << "the tip did not close";
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadText(config_.File("caldera/registry.ini")).find("graphictip") != std::string::npos; }, 10s));
  }
  auto again = Start();
  SamplingMainWindow(again->pid());
  EXPECT_TRUE(WindowNamed(again->pid(), kGraphicsTipTitle).empty()) << "the tip came back";
}

}  // namespace
}  // namespace caldera
