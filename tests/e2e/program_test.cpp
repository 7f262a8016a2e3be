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
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "tests/e2e/program_runner.h"
#include "tests/support/test_support.h"
#include "app/display_probe_linux.h"
#include "ipc/message_channel_linux.h"
#include "app/single_instance_linux.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::Program;
using caldera::testing::TempDir;
using caldera::testing::WaitUntil;

constexpr const char* kTitle = "Kestrel温度监测 - Velmora";
const std::string kCloseHelper = std::string(CALDERA_BUILD_DIR) + "/tests/support/x11_close/caldera_x11_close";

// Output of a command built from our own numbers only.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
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

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
    // A bare X server resets whenever its last client leaves; staying
    // connected keeps it from doing so between the short xdotool runs.
    ASSERT_EQ(keepServer_.Probe(std::getenv("DISPLAY"), nullptr, nullptr), DisplayStatus::kAvailable);
    chmod(runtime_.path().c_str(), 0700);
  }
  void TearDown() override {
    if (!HasFailure()) return;
    for (int i = 1; i <= started_; ++i) {
      std::stringstream text;
      text << std::ifstream(runtime_.File("stderr-" + std::to_string(i))).rdbuf();
      std::fprintf(stderr, "--- stderr of start %d:\n%s\n", i, text.str().c_str());
    }
  }

  std::unique_ptr<Program> Start(const std::vector<std::string>& args) {
    return std::make_unique<Program>(args, Program::EnvChanges{{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                                                               {"XDG_CONFIG_HOME", config_.path().c_str()},
                                                               {"QT_QPA_PLATFORM", nullptr},
                                                               {"WAYLAND_DISPLAY", nullptr}},
                                     runtime_.File("stderr-" + std::to_string(++started_)));
  }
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
  TempDir runtime_, config_;
  int started_ = 0;
};

TEST_F(ProgramTest, SecondStartShowsTheFirstsWindowAndExitsZero) {
  auto first = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); })) << "first instance did not come up";
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(VisibleMainWindows(first->pid()).empty()) << "/tray keeps the main window hidden";

  ExpectSecondStartExitsZero();
  ASSERT_TRUE(WaitUntil([&] { return VisibleMainWindows(first->pid()).size() == 1; }));
  const std::string geometry = Capture("xdotool getwindowgeometry " + VisibleMainWindows(first->pid())[0]);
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

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramStartTest, ::testing::Values(
    StartCase{"", true}, StartCase{"-hide", false}, StartCase{"-HIDE", false}, StartCase{"/TRAY", false}));

// The window manager's close (Alt+F4, close button) only hides the window
// while the program runs; a second start brings it back.
TEST_F(ProgramTest, WindowManagerCloseHidesAndProgramStays) {
  auto program = Start({});
  ASSERT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
  const std::string window = VisibleMainWindows(program->pid())[0];
  ASSERT_EQ(std::system((kCloseHelper + " " + window).c_str()), 0);
  EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).empty(); }));
  ASSERT_TRUE(LoopAnswers());
  EXPECT_TRUE(program->Running());

  ExpectSecondStartExitsZero();
  EXPECT_TRUE(WaitUntil([&] { return VisibleMainWindows(program->pid()).size() == 1; }));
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

struct NoDisplayCase {
  const char* name;
  const char* display;
};

void PrintTo(const NoDisplayCase& row, std::ostream* out) { *out << row.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysSoAndPointsToConsoleReadings) {
  TempDir runtime;
  chmod(runtime.path().c_str(), 0700);
  const std::string err = runtime.File("stderr");
  Program program({}, {{"DISPLAY", GetParam().display}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr},
                       {"XDG_RUNTIME_DIR", runtime.path().c_str()}},
                  err);
  EXPECT_EQ(program.WaitExit(), 1);
  std::stringstream text;
  text << std::ifstream(err).rdbuf();
  EXPECT_NE(text.str().find("caldera --sensors"), std::string::npos) << text.str();
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest, ::testing::Values(
    NoDisplayCase{"Unset", nullptr}, NoDisplayCase{"Unreachable", ":987"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
