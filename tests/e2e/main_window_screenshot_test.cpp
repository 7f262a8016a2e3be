// The real program's main window under an X server of its own, on a machine
// recorded under tests/fixtures: its pixels read from the server and checked
// at the places the readings are painted.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "main/history_keeping_linux.h"
#include "model/settings.h"
#include "model/user_texts.h"
#include "services/history_store_linux.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x11_photograph.h"

extern char** environ;

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::OwnDesktopEnv;
using caldera::testing::Program;
using caldera::testing::TempFolder;
namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

int Distance(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}
bool Greenish(QRgb p) { return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; }
bool Greyish(QRgb p) {
  return qRed(p) > 120 && std::abs(qRed(p) - qGreen(p)) < 20 && std::abs(qGreen(p) - qBlue(p)) < 25;
}

// Pixels in [left, right) x [top, bottom) that satisfy test.
int Count(const QImage& image, int left, int top, int right, int bottom, const std::function<bool(QRgb)>& test) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += test(image.pixel(x, y));
  }
  return n;
}
bool Light(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }
bool Dark(QRgb p) { return qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70; }

class MainWindowScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A server of its own: windows of tests running beside it cannot cover
    // the one photographed.
    ASSERT_TRUE(desktop_.ready()) << "Xvfb with openbox did not come up";
    chmod(runtime_.path().c_str(), 0700);
    caldera::testing::MarkGraphicsTipSeen(config_);
    // An AMD desktop: four cores at 55.2 degrees from k10temp, the board at
    // 27 degrees from ACPI, memory 26 % in use.
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    fs::copy(std::string(CALDERA_FIXTURES) + "/identity/desktop-i7-4c8t", sysroot_.path(), options);
    fs::copy(std::string(CALDERA_FIXTURES) + "/cpu/amd-zen2", sysroot_.path(), options);
  }
  void TearDown() override {
    caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
    if (!HasFailure()) return;
    const std::string stderrText = caldera::testing::ReadText(runtime_.File("stderr"));
    std::fprintf(stderr, "--- stderr of the program:\n%s\n", stderrText.c_str());
  }

  std::unique_ptr<Program> Start() {
    return std::make_unique<Program>(std::vector<std::string>{},
                                     OwnDesktopEnv(desktop_.display(), runtime_, config_, sysroot_.path().c_str()),
                                     runtime_.File("stderr"), binary_);
  }
  std::string WindowOf(pid_t pid) {
    const std::vector<std::string> found = desktop_.VisibleWindows(pid, kMainWindowTitle);
    return found.empty() ? std::string() : found.front();
  }
  // The window's pixels as the server holds them (GetImage: no server grab,
  // no helper process). Null when the window is gone or not 32-bit pixels.
  QImage Photograph(const std::string& window) {
    if (!x11_) x11_ = xcb_connect(desktop_.display().c_str(), nullptr);
    return caldera::testing::PhotographWindow(x11_, xcb_window_t(std::stoul(window)));
  }
  ~MainWindowScreenshotTest() override {
    if (x11_) xcb_disconnect(x11_);
  }

  xcb_connection_t* x11_ = nullptr;
  TempFolder runtime_, config_, sysroot_, programDir_;
  std::string binary_ = caldera::testing::InstallProgramCopy(programDir_);
  caldera::testing::PrivateDisplay desktop_{caldera::testing::PrivateDisplay::Panel::kNone, runtime_.File("")};
};

TEST_F(MainWindowScreenshotTest, ShowsTheTitleAndTheRecordedReadings) {
  auto program = Start();
  std::string window;
  ASSERT_TRUE(WaitUntil([&] { return !(window = WindowOf(program->pid())).empty(); }, 15s)) << "no main window";
  EXPECT_EQ(Trimmed(desktop_.Capture("xdotool getwindowname " + window)), kMainWindowTitle);

  // Discovery finishes in the background; then the CPU bar fills.
  QImage shot;
  const bool panels = WaitUntil(
      [&] {
        shot = Photograph(window);
        return shot.size() == QSize(kMainWindowWidth, kMainWindowHeight) && Greenish(shot.pixel(66, 75));
      },
      15s);
  ASSERT_EQ(shot.size(), QSize(kMainWindowWidth, kMainWindowHeight));
  ASSERT_TRUE(panels) << "the CPU panel never showed its reading";
  shot.save(QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/main_window_screenshot.png"));

  const Settings defaults;
  // The painted title, light on the dark face.
  EXPECT_GT(Count(shot, 25, 8, 200, 28, Light), 150);
  EXPECT_EQ(Count(shot, 230, 45, 500, 55, Light), 0);

  // CPU panel at x 5: its dot, 55 degrees filling 46 of the bar's 84 pixels,
  // the value in black over the bar.
  const ColourSetting& cpu = defaults.cpuColor;
  EXPECT_LT(Distance(shot.pixel(17, 70), QColor(cpu.red, cpu.green, cpu.blue)), 60);
  EXPECT_TRUE(Greenish(shot.pixel(56 + 10, 74)));
  EXPECT_TRUE(Greenish(shot.pixel(56 + 44, 74)));
  EXPECT_TRUE(Greyish(shot.pixel(56 + 48, 74)));
  EXPECT_TRUE(Greyish(shot.pixel(56 + 80, 74)));
  EXPECT_GT(Count(shot, 76, 62, 116, 79, Dark), 20) << "no value text over the CPU bar";

  // Board panel at x 140: 27 degrees fill 22 pixels of its bar at 191.
  EXPECT_TRUE(Greenish(shot.pixel(152, 70)));
  EXPECT_TRUE(Greenish(shot.pixel(191 + 18, 74)));
  EXPECT_TRUE(Greyish(shot.pixel(191 + 26, 74)));
  EXPECT_GT(Count(shot, 211, 62, 251, 79, Dark), 20) << "no value text over the board bar";

  // Memory column: 26 % lights the bottom six segments, the seventh is grey.
  const ColourSetting& lit = defaults.usageNormalColor;
  for (int k = 0; k < 6; ++k) {
    EXPECT_LT(Distance(shot.pixel(540, 283 - 3 * k), QColor(lit.red, lit.green, lit.blue)), 10) << "segment " << k;
  }
  EXPECT_LT(Distance(shot.pixel(540, 283 - 18), QColor(166, 166, 166)), 10);
  EXPECT_GT(Count(shot, 540, 290, 580, 308, Light), 20) << "no memory figure";
}

// The graph's periodic repaint refreshes the whole picture: a new memory
// reading shows in the memory column without any other repaint.
TEST_F(MainWindowScreenshotTest, MemoryColumnFollowsTheReadings) {
  auto program = Start();
  std::string window;
  ASSERT_TRUE(WaitUntil([&] { return !(window = WindowOf(program->pid())).empty(); }, 15s)) << "no main window";
  const ColourSetting normal = Settings().usageNormalColor, more = Settings().usageMoreColor;
  const auto segment = [&](const QImage& shot, int k) { return shot.pixel(540, 283 - 3 * k); };
  QImage shot;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = Photograph(window);
        return shot.size() == QSize(kMainWindowWidth, kMainWindowHeight) &&
               Distance(segment(shot, 5), QColor(normal.red, normal.green, normal.blue)) < 10;
      },
      15s))
      << "26 % never showed";

  // 16303412 kB in all, 1630341 available: 90 % in use, 18 segments in the
  // colour of a load above the normal usage.
  // Replaced whole, as the kernel's file never reads half-written.
  std::ofstream(sysroot_.File("proc/meminfo.new"))
      << "MemTotal:       16303412 kB\nMemFree:         1630341 kB\nMemAvailable:    1630341 kB\n";
  fs::rename(sysroot_.File("proc/meminfo.new"), sysroot_.File("proc/meminfo"));
  EXPECT_TRUE(WaitUntil(
      [&] {
        shot = Photograph(window);
        return shot.size() == QSize(kMainWindowWidth, kMainWindowHeight) &&
               Distance(segment(shot, 17), QColor(more.red, more.green, more.blue)) < 10 &&
               Distance(segment(shot, 18), QColor(166, 166, 166)) < 10;
      },
      20s))
      << "the memory column kept the old reading";
}

// The columns x in [left, right) where a pixel of rows [top, bottom) is in
// the CPU curve's yellow, as runs of neighbouring columns: {first, last}.
std::vector<std::pair<int, int>> YellowRuns(const QImage& image, int left, int right, int top, int bottom) {
  std::vector<std::pair<int, int>> runs;
  for (int x = left; x < right; ++x) {
    const bool lit = Count(image, x, top, x + 1, bottom,
                           [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 90; }) > 0;
    if (!lit) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

// A restart: the store of the program's folder holds two runs of the CPU
// at 70 degrees within the last five minutes, a minute apart. The graph
// shows both as soon as the CPU is read, each in the place of its time, with
// the minute between them left empty; the live readings (55 degrees) come
// on a line of their own. The board, there in this run only, has no line
// under the stored samples.
TEST_F(MainWindowScreenshotTest, GraphStartsRefilledFromTheStoreWithItsGap) {
  const int64_t now = HistoryNow();
  std::vector<TimedReading> readings;
  const auto run = [&](int64_t oldest, int64_t newest) {
    for (int64_t age = oldest; age >= newest; age -= 2) {
      TimedReading reading{now - age, {}};
      reading.values[kHistoryCpu] = 70.4f;
      readings.push_back(reading);
    }
  };
  run(290, 200);
  run(140, 60);
  {
    const auto store =
        SqliteHistoryStore::OpenForWriting(programDir_.File("config/history.sqlite"), [](const std::string&) {});
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append(readings, now));
  }
  auto program = Start();
  std::string window;
  ASSERT_TRUE(WaitUntil([&] { return !(window = WindowOf(program->pid())).empty(); }, 15s)) << "no main window";
  // 70 degrees: rows 299 - 2 * 70 = 159 and the pen's second row.
  QImage shot;
  std::vector<std::pair<int, int>> stored;
  const bool shown = WaitUntil(
      [&] {
        shot = Photograph(window);
        if (shot.size() != QSize(kMainWindowWidth, kMainWindowHeight)) return false;
        stored = YellowRuns(shot, 55, 505, 157, 162);
        return stored.size() >= 2;
      },
      15s);
  shot.save(QString::fromUtf8(CALDERA_BUILD_DIR) + "/main_window_refilled.png");
  ASSERT_TRUE(shown) << "the stored samples never showed in the graph";
  ASSERT_EQ(stored.size(), 2u) << "two runs of stored samples, nothing else at 70 degrees";
  // 46 and 41 samples three pixels apart, 30 empty slots between them.
  EXPECT_GE(stored[0].second - stored[0].first, 130) << stored[0].first << "-" << stored[0].second;
  EXPECT_GE(stored[1].second - stored[1].first, 115) << stored[1].first << "-" << stored[1].second;
  EXPECT_GE(stored[1].first - stored[0].second, 80) << "the minute the program did not run";
  EXPECT_LE(stored[1].first - stored[0].second, 95);
  // The minute between the stored samples and the start is empty too: the
  // live curve (55 degrees, rows 189 and 190) starts right of the stored runs.
  std::vector<std::pair<int, int>> live;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = Photograph(window);
        stored = YellowRuns(shot, 55, 505, 157, 162);
        live = YellowRuns(shot, 55, 505, 187, 192);
        return shot.size() == QSize(kMainWindowWidth, kMainWindowHeight) && stored.size() == 2 && !live.empty();
      },
      15s))
      << "no live reading";
  EXPECT_GE(live.front().first - stored[1].second, 80);
  // The stored samples hold no board value: the board's line (27 degrees
  // live) has nothing along them, no run on the 0-degree rows.
  // Its green, drawn half transparent over the dark graph.
  const auto boardGreen = [](QRgb p) {
    return qGreen(p) > 90 && qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 40;
  };
  EXPECT_GT(Count(shot, live.front().first, 240, 505, 250, boardGreen), 0) << "the live board line";
  EXPECT_EQ(Count(shot, stored[0].first, 290, stored[1].second + 1, 302, boardGreen), 0)
      << "a board line at 0 degrees under the stored samples";
}

}  // namespace
}  // namespace caldera
