// The feed, the messages and the console view against the real program on a
// fixture machine (an AMD Zen 2 processor whose package reads 55 °C).
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "app/display_probe_linux.h"
#include "app/single_instance_linux.h"
#include "ipc/channel_client_linux.h"
#include "model/sensor_feed_record.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;

constexpr const char* kTitle = "Kestrel温度监测 - Velmora";

// Output and exit status of a command built from our own paths and numbers.
struct Captured {
  std::string out;
  int status = -1;
};

Captured Capture(const std::string& command) {
  Captured result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) result.out += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

int CountLines(const std::string& text, const std::string& needle) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.find(needle) != std::string::npos;
  return count;
}

class FeedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { chmod(runtime_.path().c_str(), 0700); }
  void TearDown() override {
    for (int i = 1; i <= started_; ++i)
      caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr-" + std::to_string(i)));
    if (!HasFailure()) return;
    for (int i = 1; i <= started_; ++i) {
      const std::string stderrText = ReadText(runtime_.File("stderr-" + std::to_string(i)));
      std::fprintf(stderr, "--- stderr of start %d:\n%s\n", i, stderrText.c_str());
    }
  }
  void NeedDisplay() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
    ASSERT_EQ(keepServer_.Probe({std::getenv("DISPLAY"), nullptr, nullptr, nullptr}), DisplayStatus::kAvailable);
  }
  std::unique_ptr<Program> Start(const std::vector<std::string>& args, const std::string& stdoutPath = "/dev/null") {
    return std::make_unique<Program>(args,
                                     Program::EnvChanges{{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                                                         {"XDG_CONFIG_HOME", config_.path().c_str()},
                                                         {"CALDERA_SYSROOT", machine_.c_str()},
                                                         {"QT_QPA_PLATFORM", nullptr},
                                                         {"WAYLAND_DISPLAY", nullptr}},
                                     runtime_.File("stderr-" + std::to_string(++started_)), binary_, stdoutPath);
  }
  // A console command of the program with the same environment as Start.
  std::string Command(const std::string& args, const std::string& prefix = "") const {
    return prefix + "env XDG_RUNTIME_DIR=" + runtime_.path() + " XDG_CONFIG_HOME=" + config_.path() +
           " CALDERA_SYSROOT=" + machine_ + " " + binary_ + " " + args;
  }
  std::string SocketPath() const {
    return InstancePathsFor(runtime_.path(), CurrentUserName(), kInstanceNameSuffix).socketPath;
  }
  bool LoopAnswers() { return SendChannelMessage(SocketPath(), {4242, 0, 0, {}}, 2s) == 0; }
  bool MainWindowVisible(pid_t pid) {
    return !Capture("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" + kTitle +
                    "' 2>/dev/null")
                .out.empty();
  }
  void WriteSettings(const std::string& xml) {
    std::filesystem::create_directories(programDir_.File("config"));
    std::ofstream(programDir_.File("config/caldera.xml")) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>\n"
                                                          << xml << "</Caldera>\n";
  }
  // A raw subscription that the test then neglects or drops.
  int RawSubscribe() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", SocketPath().c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return -1;
    const auto request = EncodeRequest({WM_COPYDATA_MESSAGE, getpid(), kFeedSubscribeKind, {}});
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) return -1;
    uint8_t reply[kReplySize];
    if (recv(fd, reply, sizeof(reply), MSG_WAITALL) != ssize_t(kReplySize)) return -1;
    return fd;
  }

  DisplayProbe keepServer_;
  const std::string machine_ = std::string(CALDERA_FIXTURES) + "/cpu/amd-zen2";
  TempFolder runtime_, config_, programDir_;
  // A copy of its own, so its settings file is no other test's.
  const std::string binary_ = caldera::testing::InstallProgramCopy(programDir_);
  int started_ = 0;
};

// One whole record, read within limit, or nothing.
std::optional<std::vector<uint8_t>> ReadRecord(int fd, std::chrono::seconds limit) {
  std::vector<uint8_t> frame(kRequestHeaderSize + kSensorFeedRecordSize);
  timeval timeout{static_cast<time_t>(limit.count()), 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  if (recv(fd, frame.data(), frame.size(), MSG_WAITALL) != ssize_t(frame.size())) return std::nullopt;
  RequestDecoder decoder;
  if (decoder.Feed(frame) != RequestDecoder::Status::kComplete) return std::nullopt;
  if (decoder.message().lParam != int64_t(kFeedDataId)) return std::nullopt;
  return decoder.message().payload;
}

// The suite's way of using a data provider: subscribe, read, cancel; the
// hidden instance ends with the cancel.
TEST_F(FeedProgramTest, FeedCountTwoFromAHiddenInstanceThenItEnds) {
  NeedDisplay();
  auto provider = Start({"-hide"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); })) << "the hidden instance did not come up";
  const Captured feed = Capture(Command("--feed --count 2"));
  EXPECT_EQ(feed.status, 0) << feed.out;
  EXPECT_EQ(CountLines(feed.out, "{\"cpu\":55,\"board\":"), 2) << feed.out;
  EXPECT_EQ(CountLines(feed.out, ",\"usage\":"), 2) << feed.out;
  EXPECT_EQ(provider->WaitExit(5s), 0) << "the cancel ends a hidden instance";
}

// A reader that stops reading (head) ends --feed through the closed pipe,
// and the cancel still reaches the hidden instance.
TEST_F(FeedProgramTest, ClosedOutputStillCancels) {
  NeedDisplay();
  auto provider = Start({"-hide"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const Captured feed = Capture(Command("--feed") + " | head -n 1");
  EXPECT_EQ(CountLines(feed.out, "{\"cpu\":55,"), 1) << feed.out;
  EXPECT_EQ(provider->WaitExit(10s), 0) << "the cancel ends a hidden instance";
}

// Ctrl-C and SIGTERM end --feed through the same cancel.
TEST_F(FeedProgramTest, SignalEndsTheFeedWithItsCancel) {
  NeedDisplay();
  auto provider = Start({"-hide"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const Captured feed = Capture(Command("--feed", "timeout --preserve-status -s TERM 3 "));
  EXPECT_EQ(feed.status, 0) << feed.out;
  EXPECT_EQ(provider->WaitExit(5s), 0) << "the cancel ends a hidden instance";
}

struct FeedStreamEndCase {
  const char* name;
  bool replacedBySubscriber;  // else the instance ends
};

class FeedStreamEndTest : public FeedProgramTest, public ::testing::WithParamInterface<FeedStreamEndCase> {};

// When the program closes --feed's stream, --feed says so and fails without
// a cancel: a cancel would end the newer subscriber's feed and, with it, a
// hidden provider.
TEST_P(FeedStreamEndTest, SaysSoAndSendsNoCancel) {
  NeedDisplay();
  auto provider = Start({"-hide"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const std::string printed = runtime_.File("feed-out");
  auto feed = Start({"--feed"}, printed);
  const int feedStart = started_;
  ASSERT_TRUE(WaitUntil([&] { return CountLines(ReadText(printed), "{\"cpu\":55,") >= 1; }, 20s))
      << "--feed printed no record";
  int newer = -1;
  if (GetParam().replacedBySubscriber) {
    newer = RawSubscribe();
    ASSERT_GE(newer, 0);
  } else {
    provider->Kill(SIGTERM);
  }
  EXPECT_EQ(feed->WaitExit(5s), 1);
  EXPECT_EQ(ReadText(runtime_.File("stderr-" + std::to_string(feedStart))),
            "caldera: 正在运行的实例关闭了数据连接。\n");
  if (!GetParam().replacedBySubscriber) return;
  EXPECT_TRUE(ReadRecord(newer, 5s)) << "the newer subscription goes on";
  EXPECT_TRUE(provider->Running()) << "the hidden provider goes on";
  close(newer);
}

INSTANTIATE_TEST_SUITE_P(Ends, FeedStreamEndTest,
                         ::testing::Values(FeedStreamEndCase{"ReplacedByANewerSubscriber", true},
                                           FeedStreamEndCase{"InstanceEnded", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An output that cannot be written ends --feed and --console with the reason
// on stderr and code 1; --feed still cancels, which ends a hidden provider.
TEST_F(FeedProgramTest, FeedIntoAFullDiskFailsAndStillCancels) {
  NeedDisplay();
  auto provider = Start({"-hide"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  auto feed = Start({"--feed"}, "/dev/full");
  const int feedStart = started_;
  EXPECT_EQ(feed->WaitExit(20s), 1);
  EXPECT_EQ(ReadText(runtime_.File("stderr-" + std::to_string(feedStart))),
            "caldera: 无法写入输出 (" + std::string(std::strerror(ENOSPC)) + "), 程序结束。\n");
  EXPECT_EQ(provider->WaitExit(5s), 0) << "the cancel ends a hidden instance";
}

TEST_F(FeedProgramTest, ConsoleIntoAFullDiskFails) {
  auto console = Start({"--console"}, "/dev/full");
  EXPECT_EQ(console->WaitExit(20s), 1);
  EXPECT_NE(ReadText(runtime_.File("stderr-1")).find("caldera: 无法写入输出 ("), std::string::npos)
      << ReadText(runtime_.File("stderr-1"));
}

// Once sampling runs, a new subscriber's first record comes within one
// period of timer 8 (2 s; 3 s allowed for a loaded machine).
TEST_F(FeedProgramTest, SubscriberGetsAWholeRecordWithinTwoSeconds) {
  NeedDisplay();
  auto program = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const int warmUp = RawSubscribe();
  ASSERT_GE(warmUp, 0);
  ASSERT_TRUE(ReadRecord(warmUp, 15s)) << "sampling did not start";
  const int fd = RawSubscribe();
  ASSERT_GE(fd, 0);
  const auto record = ReadRecord(fd, 3s);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->size(), 140u);
  EXPECT_EQ(DecodeSensorFeed(*record)->cpu, 55);
  EXPECT_EQ(std::vector<uint8_t>(record->begin() + 28, record->end()), std::vector<uint8_t>(112, 0));
  close(warmUp);
  close(fd);
  EXPECT_TRUE(program->Running()) << "a shown instance outlives its subscriber";
}

struct NeglectCase {
  const char* name;
  bool vanishes;
};

class NeglectedFeedTest : public FeedProgramTest, public ::testing::WithParamInterface<NeglectCase> {};

// Feed sends have been due while the subscriber did not read or had gone;
// the window still comes up at once for a second start.
TEST_P(NeglectedFeedTest, WindowStillAnswersASecondStart) {
  NeedDisplay();
  auto first = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const int fd = RawSubscribe();
  ASSERT_GE(fd, 0);
  if (GetParam().vanishes) close(fd);
  std::this_thread::sleep_for(4500ms);  // two sends of timer 8
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(SendChannelMessage(SocketPath(), {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 1s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
  EXPECT_TRUE(WaitUntil([&] { return MainWindowVisible(first->pid()); }));
  auto second = Start({});
  EXPECT_EQ(second->WaitExit(), 0);
  EXPECT_TRUE(first->Running());
  if (!GetParam().vanishes) close(fd);
}

INSTANTIATE_TEST_SUITE_P(Subscribers, NeglectedFeedTest,
                         ::testing::Values(NeglectCase{"NeverReads", false}, NeglectCase{"Vanishes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ActivationCase {
  const char* name;
  bool bySecondStart;  // else by message 1374
};

class ActivatedMainWindowTest : public FeedProgramTest, public ::testing::WithParamInterface<ActivationCase> {};

// The main window brought up by a second start or 1374 is on screen: switching
// the floating window off with 1326 (the tray strip being off) leaves the
// program running.
TEST_P(ActivatedMainWindowTest, CountsAsShownWhenTheFloatingWindowGoesOff) {
  NeedDisplay();
  WriteSettings("  <Set FloatWindow=\"true\" TaskWindow=\"false\"/>\n");
  auto program = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const int fd = RawSubscribe();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(ReadRecord(fd, 15s)) << "sampling did not start";
  close(fd);
  ASSERT_EQ(Capture(Command("--message 1325")).out, "1\n");
  if (GetParam().bySecondStart) {
    EXPECT_EQ(Start({})->WaitExit(), 0);
  } else {
    EXPECT_EQ(Capture(Command("--message 1374")).out, "0\n");
  }
  ASSERT_TRUE(WaitUntil([&] { return MainWindowVisible(program->pid()); }));
  EXPECT_EQ(Capture(Command("--message 1326")).out, "0\n");
  EXPECT_FALSE(WaitUntil([&] { return !program->Running(); }, 3s)) << "the program ended with its window on screen";
  EXPECT_EQ(Capture(Command("--message 1325")).out, "0\n");
}

INSTANTIATE_TEST_SUITE_P(Activations, ActivatedMainWindowTest,
                         ::testing::Values(ActivationCase{"SecondStart", true}, ActivationCase{"Message1374", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedProgramTest, MessageQueriesTheRunningInstance) {
  NeedDisplay();
  auto program = Start({"/tray"});
  ASSERT_TRUE(WaitUntil([&] { return LoopAnswers(); }));
  const Captured query = Capture(Command("--message 1325"));
  EXPECT_EQ(query.status, 0);
  EXPECT_TRUE(query.out == "0\n" || query.out == "1\n") << query.out;
  EXPECT_EQ(Capture(Command("--message 1330 2")).out, "0\n");
  const Captured ignored = Capture(Command("--message 1330 9"));  // no side: sent, and ignored
  EXPECT_EQ(ignored.status, 0);
  EXPECT_EQ(ignored.out, "0\n");
  EXPECT_TRUE(program->Running());
}

struct NoInstanceCase {
  const char* name;
  const char* args;
};

class NoInstanceTest : public FeedProgramTest, public ::testing::WithParamInterface<NoInstanceCase> {};

TEST_P(NoInstanceTest, SaysSoInOneLineAndFails) {
  const Captured run = Capture(Command(GetParam().args, "") + " 2>&1");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "caldera: 没有正在运行的 caldera 实例。\n");
}

INSTANTIATE_TEST_SUITE_P(Peers, NoInstanceTest,
                         ::testing::Values(NoInstanceCase{"Feed", "--feed"},
                                           NoInstanceCase{"Message", "--message 1325"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a display, the console view shows the machine's readings.
TEST_F(FeedProgramTest, ConsoleShowsTheMachinesCpuTemperature) {
  const Captured console =
      Capture(Command("--console", "timeout --preserve-status -s INT 6 env -u DISPLAY -u WAYLAND_DISPLAY "));
  EXPECT_NE(console.out.find("CPU温度:"), std::string::npos) << console.out;
  EXPECT_NE(console.out.find("55 ℃"), std::string::npos) << console.out;
  EXPECT_GE(CountLines(console.out, "内存使用:"), 2) << "one block per 2 s when piped:\n" << console.out;
  EXPECT_EQ(console.out.find("\x1b["), std::string::npos) << "no terminal control when piped";
  EXPECT_EQ(console.status, 0) << "Ctrl-C ends the console view cleanly";
}

// On a terminal each block replaces the one before.
TEST_F(FeedProgramTest, ConsoleRedrawsInPlaceOnATerminal) {
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "needs script(1) for a terminal";
  const std::string inner =
      Command("--console", "timeout --preserve-status -s INT 5 env -u DISPLAY -u WAYLAND_DISPLAY ");
  const Captured console = Capture("script -qec '" + inner + "' /dev/null");
  EXPECT_GE(CountLines(console.out, "\x1b[H\x1b[2J"), 2) << console.out;
  EXPECT_NE(console.out.find("55 ℃"), std::string::npos) << console.out;
}

}  // namespace
}  // namespace caldera
