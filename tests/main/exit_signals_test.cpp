// The exit signals in a real child process: the first one is handed to the
// event loop through the pipe; once the exit has begun, another one ends the
// process at once, however the exit path is stuck.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "main/exit_signals_linux.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;

// Waits up to limit for the child; its status, or nullopt when it still runs.
std::optional<int> WaitForExit(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

// A child that takes the first exit signal from the pipe, reports it, and
// then hangs in its exit path for good.
pid_t StartChildStuckInItsExit(int reportFd) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ExitSignalPipe signals;
  const char ready = 'r';
  [[maybe_unused]] ssize_t n = ::write(reportFd, &ready, 1);
  pollfd wait{signals.readFd(), POLLIN, 0};
  while (::poll(&wait, 1, -1) <= 0) {
  }
  const char taken = static_cast<char>(signals.TakePending());
  n = ::write(reportFd, &taken, 1);
  for (;;) ::pause();
}

struct SignalPair {
  const char* name;
  int first;
  int second;
};
void PrintTo(const SignalPair& row, std::ostream* out) { *out << row.name; }

class SecondExitSignalTest : public ::testing::TestWithParam<SignalPair> {};

TEST_P(SecondExitSignalTest, EndsAProcessStuckInItsExitAtOnce) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = StartChildStuckInItsExit(report[1]);
  ASSERT_GT(child, 0);
  char byte = 0;
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'r');

  ::kill(child, GetParam().first);
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  EXPECT_EQ(byte, GetParam().first) << "the first signal goes through the pipe";
  EXPECT_FALSE(WaitForExit(child, 200ms).has_value()) << "the first signal does not end the process itself";

  ::kill(child, GetParam().second);
  const std::optional<int> status = WaitForExit(child, 20s);
  if (!status) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(report[0]);
  ::close(report[1]);
  ASSERT_TRUE(status.has_value()) << "the second signal did not end the process";
  EXPECT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), GetParam().second);
}

// The same signal sent to the process and to its group at once (as
// timeout(1) does) is one request; asked again later, the process ends.
TEST(SecondExitSignal, TheSameSignalDeliveredTwiceAtOnceIsOneRequest) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = StartChildStuckInItsExit(report[1]);
  ASSERT_GT(child, 0);
  char byte = 0;
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  ::kill(child, SIGTERM);
  ::kill(child, SIGTERM);
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  EXPECT_EQ(byte, SIGTERM);
  EXPECT_FALSE(WaitForExit(child, 300ms).has_value()) << "a doubled delivery ended the process";
  ::kill(child, SIGTERM);
  const std::optional<int> status = WaitForExit(child, 20s);
  if (!status) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(report[0]);
  ::close(report[1]);
  ASSERT_TRUE(status.has_value()) << "the request made again did not end the process";
  EXPECT_TRUE(WIFSIGNALED(*status));
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondExitSignalTest,
                         ::testing::Values(SignalPair{"TermThenTerm", SIGTERM, SIGTERM},
                                           SignalPair{"IntThenTerm", SIGINT, SIGTERM},
                                           SignalPair{"HupThenInt", SIGHUP, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
