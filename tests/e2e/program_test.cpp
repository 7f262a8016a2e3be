// The real program under the X server the test run provides (xvfb-run): start
// it, start it again, close its window the way a window manager does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "app/display_probe_linux.h"
#include "app/single_instance_linux.h"
#include "ipc/channel_client_linux.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::ExpectNoSanitizerReport;
using caldera::testing::InstallProgramCopy;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;

constexpr const char* kTitle = "Kestrel温度监测 - Velmora";
const std::string kCloseHelper = std::string(CALDERA_BUILD_DIR) + "/tests/support/x11_close/caldera_x11_close";

// Output of a command built from our own numbers only. Bounded, so an X
// server that stops answering fails the test instead of hanging it.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(("timeout 10 " + command).c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

std::vector<std::string> VisibleMainWindows(pid_t pid) {
  std::istringstream ids(Capture("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                                 kTitle + "' 2>/dev/null"));
  std::vector<std::string> found;
  for (std::string id; ids >> id;) found.push_back(id);
  return found;
}

// Files a write cut short would leave in the program's config folder.
std::vector<std::string> HalfWrittenFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.starts_with(".write-probe-")) found.push_back(name);
  }
  return found;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
    // A bare X server resets whenever its last client leaves; staying
    // connected keeps it from doing so between the short xdotool runs.
    ASSERT_EQ(keepServer_.Probe({std::getenv("DISPLAY"), nullptr, nullptr, nullptr}), DisplayStatus::kAvailable);
    chmod(runtime_.path().c_str(), 0700);
    caldera::testing::MarkGraphicsTipSeen(config_);
  }
  void TearDown() override {
    for (int i = 1; i <= started_; ++i) ExpectNoSanitizerReport(StderrOf(i));
    if (!HasFailure()) return;
    for (int i = 1; i <= started_; ++i) {
      std::fprintf(stderr, "--- stderr of start %d:\n%s\n", i, ReadText(StderrOf(i)).c_str());
    }
  }

  std::string StderrOf(int start) const { return runtime_.File("stderr-" + std::to_string(start)); }
  std::unique_ptr<Program> Start(const std::vector<std::string>& args, const Program::EnvChanges& extra = {}) {
    Program::EnvChanges changes{{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                                {"XDG_CONFIG_HOME", config_.path().c_str()},
                                {"QT_QPA_PLATFORM", nullptr},
                                {"WAYLAND_DISPLAY", nullptr}};
    for (const auto& [name, value] : extra) changes[name] = value;
    ++started_;
    return std::make_unique<Program>(args, changes, StderrOf(started_), binary_);
  }
  std::string ConfigFolder() const { return programDir_.File("config"); }
  std::string SocketPath() const {
    return InstancePathsFor(runtime_.path(), CurrentUserName(), kInstanceNameSuffix).socketPath;
  }
  // The running instance answers a message only from its event loop.
  bool LoopAnswers() { return SendChannelMessage(SocketPath(), {4242, 0, 0, {}}, 2s) == 0; }
  void ExpectSecondStartExitsZero() {
    auto second = Start({});
    EXPECT_EQ(second->WaitExit(), 0);
  }

  DisplayProbe keepServer_;
  TempFolder runtime_, config_, programDir_;
  std::string binary_ = InstallProgramCopy(programDir_);
  int started_ = 0;
};

TEST_F(ProgramTest, SecondStartShowsTheFirstsWindowAndExitsZero) {
  auto first = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); })) << "first instance did not come up";
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(VisibleMainWindows(first->pid()).empty()) << "/tray keeps the main window hidden";

  ExpectSecondStartExitsZero();
  std::vector<std::string> shown;
  ASSERT_TRUE(WaitUntil([&] { return (shown = VisibleMainWindows(first->pid())).size() == 1; }));
  const std::string geometry = Capture("xdotool getwindowgeometry " + shown[0]);
  EXPECT_NE(geometry.find("Geometry: 610x373"), std::string::npos) << geometry;
  EXPECT_TRUE(first->Running());
}

struct StartCase {
  const char* argument;
  bool mainWindowVisible;
};

void PrintTo(const StartCase& row, std::ostream* out) { *out << '"' << row.argument << '"'; }

class ProgramStartTest : public ProgramTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgramStartTest, MainWindowFollowsCommandLine) {
  const StartCase& c = GetParam();
  auto program = Start(c.argument[0] ? std::vector<std::string>{c.argument} : std::vector<std::string>{});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  if (c.mainWindowVisible) {
    EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
  } else {
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(VisibleMainWindows(program->pid()).empty());
  }
  EXPECT_TRUE(program->Running());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramStartTest,
                         ::testing::Values(StartCase{"", true}, StartCase{"-hide", false}, StartCase{"-HIDE", false},
                                           StartCase{"/TRAY", false}));

// The window manager's close (Alt+F4, close button) only hides the window
// while the program runs; a second start brings it back.
TEST_F(ProgramTest, WindowManagerCloseHidesAndProgramStays) {
  auto program = Start({});
  std::vector<std::string> shown;
  ASSERT_TRUE(WaitUntil([&] { return (shown = VisibleMainWindows(program->pid())).size() == 1; }));
  const std::string window = shown[0];
  ASSERT_EQ(std::system(("timeout 10 " + kCloseHelper + " " + window).c_str()), 0);
  EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).empty(); }));
  ASSERT_TRUE(LoopAnswers());
  EXPECT_TRUE(program->Running());

  ExpectSecondStartExitsZero();
  EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
}

// What the program maps while it runs with its main window shown and
// painted: libcurl (and its TLS and LDAP libraries) only once the update
// link is used, the sound stack at the first sound, prometheus-cpp and
// civetweb once the metrics endpoint listens (it is off by default), and
// none of Qt's image plugins (the pictures are PNG, which Qt reads itself).
TEST_F(ProgramTest, RunsWithoutTheLibrariesItHasNotUsedYet) {
  auto program = Start({});
  ASSERT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
  ASSERT_TRUE(LoopAnswers());
  std::this_thread::sleep_for(500ms);  // past the first paint
  const std::string maps = ReadText("/proc/" + std::to_string(program->pid()) + "/maps");
  ASSERT_NE(maps.find("libQt6Core"), std::string::npos) << "not the program's maps";
  for (const char* unused : {"libcurl", "caldera_sound", "libQt6Multimedia", "caldera_metrics", "libprometheus",
                             "libcivetweb", "/imageformats/"}) {
    EXPECT_EQ(maps.find(unused), std::string::npos) << unused;
  }
  EXPECT_TRUE(program->Running());
}

TEST_F(ProgramTest, CrashedRunDoesNotBlockTheNextStart) {
  auto crashed = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  crashed->Kill(SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(SocketPath())) << "the killed run leaves its socket behind";

  auto next = Start({});
  EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(next->pid()).size() == 1; }));
  EXPECT_TRUE(next->Running());
}

// A stale WAYLAND_DISPLAY beside a working X server: Qt's Wayland attempt
// fails and the windows open on X.
TEST_F(ProgramTest, GoneWaylandCompositorFallsBackToX) {
  auto program = Start({}, {{"WAYLAND_DISPLAY", "wayland-gone"}});
  EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
  EXPECT_TRUE(program->Running());
}

// A Wayland session without X: the windows open through Qt's Wayland plugin
// on a headless compositor, and the program ends there as on X.
class WaylandProgramTest : public ProgramTest {
 protected:
  static constexpr const char* kSocket = "caldera-wayland";
  static constexpr const char* kCompositor = "/usr/bin/weston";

  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    if (access(kCompositor, X_OK) != 0) GTEST_SKIP() << "needs weston (tools/setup.sh installs it)";
    compositor_ = std::make_unique<Program>(
        std::vector<std::string>{"--backend=headless-backend.so", std::string("--socket=") + kSocket, "--idle-time=0"},
        Program::EnvChanges{
            {"XDG_RUNTIME_DIR", runtime_.path().c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}},
        runtime_.File("compositor-stderr"), kCompositor);
    const DisplayEnvironment wayland{nullptr, kSocket, nullptr, runtime_.path().c_str()};
    ASSERT_TRUE(WaitUntil([&] { return DisplayProbe().Probe(wayland) == DisplayStatus::kAvailable; }))
        << ReadText(runtime_.File("compositor-stderr"));
  }
  void TearDown() override {
    if (compositor_) compositor_->Kill(SIGTERM);
    ProgramTest::TearDown();
  }

  std::unique_ptr<Program> compositor_;
};

TEST_F(WaylandProgramTest, OpensOnWaylandWithoutX) {
  // The Wayland libraries are built without frame pointers: only the full
  // unwind reaches the Qt frames that the leak suppressions name.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + ":fast_unwind_on_malloc=0";
  auto program = Start({}, {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", kSocket}, {"ASAN_OPTIONS", asanOptions.c_str()}});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); })) << "did not come up on Wayland";
  EXPECT_TRUE(program->Running());
  ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
  EXPECT_EQ(program->WaitExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  const std::string err = ReadText(StderrOf(1));
  EXPECT_EQ(err.find("platform plugin"), std::string::npos) << err;
}

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class ExitSignalTest : public ProgramTest, public ::testing::WithParamInterface<SignalCase> {};

// A logout's SIGTERM, Ctrl+C and a closed terminal end the program through
// its exit order: it exits by itself with code 0, removes its socket and
// leaves a complete settings file and nothing half-written.
TEST_P(ExitSignalTest, EndsThroughTheNormalExit) {
  auto program = Start({});
  ASSERT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
  ASSERT_TRUE(LoopAnswers());
  ASSERT_EQ(kill(program->pid(), GetParam().signal), 0);
  EXPECT_EQ(program->WaitExit(), 0) << "-1: it did not end or died from the signal";
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  EXPECT_EQ(HalfWrittenFiles(ConfigFolder()), std::vector<std::string>{});
  const std::string settings = ReadText(ConfigFolder() + "/caldera.xml");
  EXPECT_TRUE(settings.ends_with("</Caldera>\n")) << settings;

  auto next = Start({"/tray"});
  EXPECT_TRUE(WaitUntil([&] { return LoopAnswers(); })) << "the next start runs as the first";
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Int", SIGINT},
                                           SignalCase{"Hup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoDisplayCase {
  const char* name;
  const char* display;
  const char* wayland;
  const char* platform;
  const char* wantText;  // besides the hint to the console readings
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

// Whatever stops the windows from opening, the program says so and ends with
// code 1: no abort, and no socket left for the next start to stumble on.
TEST_P(NoDisplayTest, SaysSoAndPointsToConsoleReadings) {
  const NoDisplayCase& c = GetParam();
  TempFolder runtime, programDir;
  chmod(runtime.path().c_str(), 0700);
  const std::string err = runtime.File("stderr");
  Program program({},
                  {{"DISPLAY", c.display},
                   {"WAYLAND_DISPLAY", c.wayland},
                   {"QT_QPA_PLATFORM", c.platform},
                   {"XDG_RUNTIME_DIR", runtime.path().c_str()},
                   {"XDG_CONFIG_HOME", runtime.path().c_str()}},
                  err, InstallProgramCopy(programDir));
  EXPECT_EQ(program.WaitExit(), 1) << "-1: it did not end or died from a signal";
  const std::string text = ReadText(err);
  EXPECT_NE(text.find("caldera --console"), std::string::npos) << text;
  EXPECT_NE(text.find(c.wantText), std::string::npos) << text;
  EXPECT_EQ(text.find("Aborted"), std::string::npos) << text;
  for (const auto& entry : std::filesystem::directory_iterator(runtime.path())) {
    EXPECT_NE(entry.path().extension(), ".sock") << entry.path();
  }
  ExpectNoSanitizerReport(err);
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"Unset", nullptr, nullptr, nullptr, "没有图形显示"},
                                           NoDisplayCase{"Unreachable", ":987", nullptr, nullptr,
                                                         "无法连接图形显示 \":987\""},
                                           NoDisplayCase{"WaylandCompositorGone", nullptr, "wayland-gone", nullptr,
                                                         "无法连接图形显示 \"wayland-gone\""},
                                           NoDisplayCase{"WaylandChosenWithoutCompositor", nullptr, nullptr, "wayland",
                                                         "无法连接图形显示 \"wayland-0\""},
                                           NoDisplayCase{"PlatformQtCannotFind", nullptr, nullptr, "nosuchplatform",
                                                         "Qt 无法打开图形显示 (nosuchplatform)"},
                                           NoDisplayCase{"PlatformQtCannotOpen", nullptr, "wayland-gone", "wayland;xcb",
                                                         "Qt 无法打开图形显示 (wayland;xcb)"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
