// The real program on its own X server under openbox, driven with the
// pointer (xdotool): tooltips, dragging, the minimise and close buttons.
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x11_photograph.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::OwnDesktopEnv;
using caldera::testing::PrivateDisplay;
using caldera::testing::Program;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using Point = PrivateDisplay::Point;

constexpr const char* kTitle = "Kestrel温度监测 - Velmora";

class MainWindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(runtime_.path().c_str(), 0700);
    caldera::testing::MarkGraphicsTipSeen(config_);
    ASSERT_TRUE(desktop_.ready()) << "Xvfb with openbox did not come up";
  }
  void TearDown() override {
    caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
    if (!HasFailure()) return;
    std::fprintf(stderr, "--- windows on %s:\n%s\n", desktop_.display().c_str(),
                 desktop_.Capture("xwininfo -root -tree").c_str());
    for (const char* name : {"stderr", "xvfb.log", "openbox.log"}) {
      std::fprintf(stderr, "--- %s:\n%s\n", name, caldera::testing::ReadText(runtime_.File(name)).c_str());
    }
  }

  // On a recorded machine: an AMD desktop with four cores and the board.
  void UseRecordedMachine() {
    namespace fs = std::filesystem;
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    fs::copy(std::string(CALDERA_FIXTURES) + "/identity/desktop-i7-4c8t", sysroot_.path(), options);
    fs::copy(std::string(CALDERA_FIXTURES) + "/cpu/amd-zen2", sysroot_.path(), options);
    sysrootValue_ = sysroot_.path();
  }
  std::unique_ptr<Program> Start() {
    return std::make_unique<Program>(
        std::vector<std::string>{},
        OwnDesktopEnv(desktop_.display(), runtime_, config_, sysrootValue_.empty() ? nullptr : sysrootValue_.c_str()),
        runtime_.File("stderr"), binary_);
  }
  // Starts the program and waits for its main window; returns the window id.
  std::string StartShown(std::unique_ptr<Program>& program) {
    program = Start();
    std::string window;
    // Generous: on a loaded machine the start can take a while.
    WaitUntil(
        [&] {
          const auto found = desktop_.VisibleWindows(program->pid(), kTitle);
          if (found.size() == 1) window = found[0];
          return !window.empty();
        },
        30s);
    if (window.empty()) {
      const bool running = program->Running();
      ADD_FAILURE() << "no main window on " << desktop_.display() << "; the program "
                    << (running ? "runs" : "ended with " + std::to_string(program->WaitExit(0ms)));
      return window;
    }
    // Settled: the window manager has placed it and it stays put.
    origin_ = SettledPosition(window);
    return window;
  }
  // The program's visible windows other than the floating strip.
  size_t OwnWindows(Program& program) {
    return desktop_.VisibleWindows(program.pid()).size() - desktop_.VisibleWindows(program.pid(), kStripTitle).size();
  }
  // Switches the floating strip off through its menu (its second item) when it is shown.
  void SwitchStripOff(Program& program) {
    std::vector<std::string> strips;
    WaitUntil([&] { return !(strips = desktop_.VisibleWindows(program.pid(), kStripTitle)).empty(); }, 10s);
    if (strips.empty()) return;
    const Point at = desktop_.WindowPosition(strips[0]);
    desktop_.MovePointer({at.x + 20, at.y + 10});
    desktop_.Run("xdotool click 3");
    std::this_thread::sleep_for(500ms);
    desktop_.Run("xdotool key Down Down Return");
    WaitUntil([&] { return desktop_.VisibleWindows(program.pid(), kStripTitle).empty(); }, 5s);
  }
  static constexpr const char* kStripTitle = "_Kestrel_CalderaMonitor_FloatWindow";
  // A point of the window, in window coordinates.
  void PointAt(int x, int y) { desktop_.MovePointer({origin_.x + x, origin_.y + y}); }
  Point SettledPosition(const std::string& window);
  void SlidePointer(Point from, Point end, const std::function<bool()>& done);

  // The window's pixels as the server holds them; null when not readable.
  QImage Photograph(const std::string& window) {
    if (!x11_) x11_.reset(xcb_connect(desktop_.display().c_str(), nullptr));
    return caldera::testing::PhotographWindow(x11_.get(), xcb_window_t(std::stoul(window)), kWidth, kHeight);
  }

  static constexpr int kWidth = 610, kHeight = 373;
  TempFolder runtime_, config_, sysroot_, programDir_;
  std::string binary_ = caldera::testing::InstallProgramCopy(programDir_);
  std::string sysrootValue_;
  PrivateDisplay desktop_{PrivateDisplay::Panel::kNone, runtime_.File("")};
  Point origin_;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x11_{nullptr, &xcb_disconnect};
};

// Pixels of the statistics pop-out (below the button, 255 wide) that differ
// clearly between two pictures.
int PopOutDifferences(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 126; y < 170; ++y) {
    for (int x = 65; x < 316; ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int distance =
          std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      if (distance > 60) ++differing;
    }
  }
  return differing;
}

// Whether a picture of the window holds what it painted: the title's
// white letters, not the black of a window not yet drawn.
bool HasPainted(const QImage& picture) {
  for (int y = 5; y < 30; ++y) {
    for (int x = 30; x < 200; ++x) {
      if (qGray(picture.pixel(x, y)) > 160) return true;
    }
  }
  return false;
}

TEST_F(MainWindowInputTest, HoveringTheCloseButtonShowsItsTipAndLeavingHidesIt) {
  std::unique_ptr<Program> program;
  const std::string window = StartShown(program);
  ASSERT_FALSE(window.empty());
  PointAt(300, 200);
  PointAt(596, 20);
  PointAt(597, 21);  // the tip comes after the cursor rests
  EXPECT_TRUE(WaitUntil([&] { return OwnWindows(*program) == 2; }, 5s))
      << "no tip window appeared over the close button";
  PointAt(300, 200);
  EXPECT_TRUE(WaitUntil([&] { return OwnWindows(*program) == 1; }, 5s));
  EXPECT_TRUE(program->Running());
}

// The window's position once it has stopped moving.
PrivateDisplay::Point MainWindowInputTest::SettledPosition(const std::string& window) {
  Point last{-2, -2};
  WaitUntil([&] {
    const Point now = desktop_.WindowPosition(window);
    const bool still = now == last && now.x >= 0;
    last = now;
    std::this_thread::sleep_for(50ms);
    return still;
  });
  return last;
}

// Moves the pointer to end in steps, then keeps it twitching there until
// done says so (the window manager may still be catching up).
void MainWindowInputTest::SlidePointer(Point from, Point end, const std::function<bool()>& done) {
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps; ++step) {
    desktop_.MovePointer({from.x + (end.x - from.x) * step / kSteps, from.y + (end.y - from.y) * step / kSteps});
    std::this_thread::sleep_for(20ms);
  }
  WaitUntil(
      [&] {
        desktop_.MovePointer({end.x + 1, end.y});
        desktop_.MovePointer(end);
        return done();
      },
      10s);
}

// The pop-out lies over the left of the graph, where the first seconds draw
// no curve: what changes there is the pop-out alone.
TEST_F(MainWindowInputTest, HoveringTheStatisticsButtonOpensThePopOutAndLeavingClosesIt) {
  UseRecordedMachine();
  std::unique_ptr<Program> program;
  const std::string window = StartShown(program);
  ASSERT_FALSE(window.empty());
  PointAt(400, 250);
  // The server holds black until the first paint reaches it, which on a
  // slow machine comes well after the window is mapped.
  QImage closed;
  ASSERT_TRUE(WaitUntil([&] { return !(closed = Photograph(window)).isNull() && HasPainted(closed); }, 10s));

  PointAt(100, 110);
  QImage open;
  EXPECT_TRUE(WaitUntil(
      [&] {
        open = Photograph(window);
        return !open.isNull() && PopOutDifferences(open, closed) > 400;
      },
      10s))
      << "the pop-out did not open: " << PopOutDifferences(open, closed) << " pixels changed";

  PointAt(400, 250);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const QImage again = Photograph(window);
        return !again.isNull() && PopOutDifferences(again, closed) < 20;
      },
      10s))
      << "the pop-out stayed";
}

TEST_F(MainWindowInputTest, DraggingTheEmptyAreaMovesTheWindowAndAButtonDoesNot) {
  std::unique_ptr<Program> program;
  const std::string window = StartShown(program);
  ASSERT_FALSE(window.empty());
  const Point start = origin_;

  // The graph is not interactive: pressing there drags. The window manager
  // takes the move over once the program has handled the press; from then
  // on the window keeps its distance to the pointer.
  Point pointer{start.x + 300, start.y + 200};
  desktop_.MovePointer(pointer);
  ASSERT_TRUE(desktop_.Run("xdotool mousedown 1"));
  const bool following = WaitUntil(
      [&] {
        pointer.x += 2;
        pointer.y += 1;
        desktop_.MovePointer(pointer);
        std::this_thread::sleep_for(20ms);
        return desktop_.WindowPosition(window) != start;
      },
      15s);
  if (!following) desktop_.Run("xdotool mouseup 1");
  ASSERT_TRUE(following) << "the window did not follow the pointer";
  const Point grabbed = SettledPosition(window);
  const Point target{grabbed.x + 60, grabbed.y + 30};
  SlidePointer(pointer, {pointer.x + 60, pointer.y + 30}, [&] { return desktop_.WindowPosition(window) == target; });
  ASSERT_TRUE(desktop_.Run("xdotool mouseup 1"));
  EXPECT_EQ(SettledPosition(window), target) << "from " << grabbed.x << "," << grabbed.y;

  // The statistics button is interactive: pressing there does not.
  const Point moved = SettledPosition(window);
  const Point onButton{moved.x + 100, moved.y + 110};
  desktop_.MovePointer(onButton);
  ASSERT_TRUE(desktop_.Run("xdotool mousedown 1"));
  const auto held = std::chrono::steady_clock::now() + 500ms;
  SlidePointer(onButton, {onButton.x + 60, onButton.y + 30}, [&] { return std::chrono::steady_clock::now() > held; });
  ASSERT_TRUE(desktop_.Run("xdotool mouseup 1"));
  EXPECT_EQ(SettledPosition(window), moved);
  EXPECT_TRUE(program->Running());
}

TEST_F(MainWindowInputTest, MinimiseButtonIconifiesAndTheProgramStays) {
  std::unique_ptr<Program> program;
  const std::string window = StartShown(program);
  ASSERT_FALSE(window.empty());
  PointAt(576, 20);
  ASSERT_TRUE(desktop_.Run("xdotool click 1"));
  EXPECT_TRUE(WaitUntil([&] { return desktop_.VisibleWindows(program->pid(), kTitle).empty(); }, 5s));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(program->Running());
}

// With the floating strip switched off and no tray host on this desktop,
// nothing else is shown, so the close button ends the program.
TEST_F(MainWindowInputTest, CloseButtonWithNothingElseShownEndsTheProgram) {
  std::unique_ptr<Program> program;
  const std::string window = StartShown(program);
  ASSERT_FALSE(window.empty());
  SwitchStripOff(*program);
  PointAt(596, 20);
  ASSERT_TRUE(desktop_.Run("xdotool click 1"));
  EXPECT_EQ(program->WaitExit(), 0);
}

}  // namespace
}  // namespace caldera
