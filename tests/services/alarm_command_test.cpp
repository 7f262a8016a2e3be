// The alarm's command as a real program: its arguments by the desktop-entry
// quoting, its environment, its end after the time-out, and the one notice
// of a command that cannot start; never as root.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "services/alarm_command_linux.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::ReadText;
using caldera::testing::WriteText;

class AlarmCommandTest : public ::testing::Test {
 protected:
  // A script that writes its arguments and the alarm's variables to out.
  std::string Script(const std::string& body) {
    const std::string path = folder_.File("alarm script.sh");
    WriteText(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0700);
    return path;
  }
  bool WaitIdle(AlarmCommandRunnerLinux& runner, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (runner.running() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  AlarmCommandRunnerLinux::Parts Parts() {
    return {.notice = [this](const std::string& text) { notices_.push_back(text); }, .timeoutMs = 10000};
  }

  caldera::testing::TempFolder folder_;
  std::vector<std::string> notices_;
};

TEST_F(AlarmCommandTest, RunsWithoutAShellWithItsArgumentsAndTheAlarmInItsEnvironment) {
  const std::string out = folder_.File("out");
  const std::string script = Script(
      "printf '%s|' \"$@\" > \"$OUT\"\n"
      "echo \"$CALDERA_ALARM_STATE $CALDERA_ALARM_KIND $CALDERA_ALARM_VALUE "
      "$CALDERA_ALARM_LIMIT\" >> \"$OUT\"\n");
  AlarmCommandRunnerLinux runner(Parts());
  AlarmCommandEnvironment environment = MakeAlarmCommandEnvironment(AlarmKind::kDisk, 61.4f, 60, true);
  environment.emplace_back("OUT", out);
  // The double quotes keep the blank in the path and in the argument; single
  // quotes are no quoting there, and $HOME is no variable without a shell.
  runner.Run("\"" + script + "\" \"two words\" $HOME ';'", environment);
  ASSERT_TRUE(WaitIdle(runner, 10s));
  EXPECT_EQ(ReadText(out), "two words|$HOME|';'|raise disk 61 60\n");
  EXPECT_TRUE(notices_.empty());
}

TEST_F(AlarmCommandTest, ACommandStillRunningAfterTheTimeOutIsEnded) {
  const std::string out = folder_.File("out");
  const std::string script = Script("sleep 30 &\nwait\necho finished > \"" + out + "\"\n");
  AlarmCommandRunnerLinux::Parts parts = Parts();
  parts.timeoutMs = 300;
  AlarmCommandRunnerLinux runner(parts);
  const auto start = std::chrono::steady_clock::now();
  runner.Run("\"" + script + "\"", {});
  EXPECT_EQ(runner.running(), 1);
  ASSERT_TRUE(WaitIdle(runner, 10s)) << "the command outlived its time-out";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(ReadText(out), "") << "the script ran to its end";
}

TEST_F(AlarmCommandTest, AMissingProgramOrBrokenQuotingGivesOneNoticeEach) {
  AlarmCommandRunnerLinux runner(Parts());
  runner.Run("/nonexistent/caldera-alarm-hook --now", {});
  runner.Run("/nonexistent/caldera-alarm-hook --now", {});
  runner.Run("\"unclosed", {});
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_NE(notices_[0].find("/nonexistent/caldera-alarm-hook"), std::string::npos) << notices_[0];
  EXPECT_NE(notices_[1].find("引号不成对"), std::string::npos) << notices_[1];
  EXPECT_EQ(runner.running(), 0);
}

TEST_F(AlarmCommandTest, NeverRunsAsRoot) {
  const std::string out = folder_.File("out");
  AlarmCommandRunnerLinux::Parts parts = Parts();
  parts.runsAsRoot = true;
  AlarmCommandRunnerLinux runner(parts);
  runner.Run("\"" + Script("touch \"" + out + "\"\n") + "\"", {});
  EXPECT_EQ(runner.running(), 0);
  std::this_thread::sleep_for(200ms);
  struct stat st {};
  EXPECT_NE(::stat(out.c_str(), &st), 0);
  EXPECT_TRUE(notices_.empty());
}

}  // namespace
}  // namespace caldera
