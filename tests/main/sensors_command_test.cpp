// `caldera --sensors` as a script sees it: its exit status and the end of its
// output, on recorded machines with and without a temperature.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace caldera {
namespace {

struct CommandRun {
  std::string out;
  int status = -1;
};

CommandRun Sensors(const char* machine, const char* extra = "") {
  const std::string command = std::string("env CALDERA_SYSROOT=" CALDERA_FIXTURES "/") + machine + " " CALDERA_BINARY +
                              " --sensors " + extra + " 2>/dev/null";
  CommandRun run;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

// A recorded KVM guest: usage and memory, no temperature. Status 1 as for a
// machine where nothing was found, and the hint last.
TEST(SensorsCommand, NoTemperatureExitsOneAndEndsWithTheHint) {
  const CommandRun text = Sensors("identity/vm-15cpu");
  EXPECT_EQ(text.status, 1) << text.out;
  const auto hint = text.out.find("\n提示：没有读到任何温度。\n");
  ASSERT_NE(hint, std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("note: ", hint), std::string::npos) << "the hint comes after every note";
  EXPECT_NE(text.out.find("这台机器是虚拟机", hint), std::string::npos);
  EXPECT_TRUE(text.out.ends_with("  sudo modprobe -a coretemp nct6775 drivetemp\n")) << text.out;

  const CommandRun json = Sensors("identity/vm-15cpu", "--json");
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("\"hint\": \"提示："), std::string::npos) << json.out;
}

TEST(SensorsCommand, ATemperatureExitsZeroWithoutAHint) {
  const CommandRun run = Sensors("cpu/amd-zen2");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("°C"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("提示"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace caldera
