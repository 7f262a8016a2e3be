// The alarm of the real program by each kind's own limit, heard on a
// PulseAudio null sink of the test's own: on a recorded machine whose first
// disk reads 61 °C and whose processor reads 48 °C, the limits stored in
// More/Alarm of the settings file decide whether the alarm sounds. Each run
// is judged once the feed carries the disk's 61 °C: the tick that sends a
// record has judged the same readings.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/private_sound_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using caldera::testing::OwnDesktopEnv;
using caldera::testing::PrivateDisplay;
using caldera::testing::PrivateSoundServer;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::SinkRecorder;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using caldera::testing::WriteText;
using namespace std::chrono_literals;

struct LimitCase {
  const char* name;
  const char* alarm;  // the attributes of More/Alarm; "" stores none
  bool sounds;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class AlarmLimitsProgramTest : public ::testing::TestWithParam<LimitCase> {
 protected:
  static void SetUpTestSuite() {
    display_ = new PrivateDisplay();
    sound_ = new PrivateSoundServer();
  }
  static void TearDownTestSuite() {
    delete sound_;
    delete display_;
    sound_ = nullptr;
    display_ = nullptr;
  }
  void SetUp() override {
    if (!display_->ready()) GTEST_SKIP() << "no private X server with openbox";
    if (!sound_->ready()) GTEST_SKIP() << "pulseaudio could not be started";
    ::chmod(runtime_.path().c_str(), 0700);
    RecordMachine();
    caldera::testing::MarkGraphicsTipSeen(home_);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
    if (HasFailure()) std::fprintf(stderr, "--- stderr:\n%s\n", ReadText(runtime_.File("stderr")).c_str());
  }

  // An Intel desktop with its recorded disks (sda first, on drivetemp) and
  // a k10temp processor sensor, every processor input at 48 °C and sda at
  // 61 °C; the graphics card reads 52 °C, the board 27 °C.
  void RecordMachine() {
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    const std::string fixtures = CALDERA_FIXTURES;
    fs::copy(fixtures + "/identity/desktop-i7-4c8t", sysroot_.path(), options);
    fs::copy(fixtures + "/disk/desktop", sysroot_.path(), options);
    const std::string cpuDevice = "sys/devices/pci0000:00/0000:00:18.3";
    fs::copy(fixtures + "/inventory/desktop-board/" + cpuDevice, sysroot_.File(cpuDevice), options);
    fs::create_directory_symlink("../../devices/pci0000:00/0000:00:18.3/hwmon/hwmon1",
                                 sysroot_.File("sys/class/hwmon/hwmon9"));
    for (const char* input : {"temp1_input", "temp2_input", "temp3_input", "temp4_input"})
      WriteText(sysroot_.File("sys/class/hwmon/hwmon9/") + input, "48000\n");
    WriteText(sysroot_.File("sys/class/hwmon/hwmon1/temp1_input"), "61000\n");  // sda's drivetemp
  }
  void WriteAlarmLimits(const std::string& attributes) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>\n";
    if (!attributes.empty()) xml += "<More><Alarm " + attributes + "/></More>\n";
    WriteText(programDir_.File("config/caldera.xml"), xml + "</Caldera>\n");
  }
  std::unique_ptr<Program> Start() {
    Program::EnvChanges env = OwnDesktopEnv(display_->display(), runtime_, home_, sysroot_.path().c_str());
    const std::string pulseServer = sound_->address();
    env["PULSE_SERVER"] = pulseServer.c_str();
    return std::make_unique<Program>(std::vector<std::string>{}, env, runtime_.File("stderr"), binary_);
  }
  // One feed record from the running instance, as the suite's reader takes it.
  std::string FeedRecord() const {
    return display_->Capture("env XDG_RUNTIME_DIR=" + runtime_.path() + " XDG_CONFIG_HOME=" + home_.path() +
                             " CALDERA_SYSROOT=" + sysroot_.path() + " " + binary_ + " --feed --count 1");
  }

  static inline PrivateDisplay* display_ = nullptr;
  static inline PrivateSoundServer* sound_ = nullptr;
  TempFolder runtime_, home_, programDir_, sysroot_;
  const std::string binary_ = caldera::testing::InstallProgramCopy(programDir_);
};

TEST_P(AlarmLimitsProgramTest, EachKindSoundsAtItsOwnLimit) {
  const LimitCase& c = GetParam();
  WriteAlarmLimits(c.alarm);
  SinkRecorder recorder(*sound_);
  auto program = Start();
  std::string record;
  ASSERT_TRUE(WaitUntil(
      [&] {
        record = FeedRecord();
        return record.find("\"disk\":61,") != std::string::npos;
      },
      30s))
      << "the disk's 61 °C never reached the feed: " << record;
  EXPECT_NE(record.find("\"cpu\":48,"), std::string::npos) << record;
  // The sound starts at the tick that judged the record's readings; two more
  // ticks pass in the silent cases.
  const bool heard = WaitUntil([&] { return recorder.ScanForSound(); }, c.sounds ? 10s : 5s);
  EXPECT_EQ(heard, c.sounds) << (c.sounds ? "no alarm on the null sink" : "an alarm sounded");
  EXPECT_TRUE(program->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AlarmLimitsProgramTest,
    ::testing::Values(LimitCase{"DiskLimitSixtySoundsForTheDiskAtSixtyOne", "DiskLimit=\"60\"", true},
                      LimitCase{"EveryKindFollowingMostTempNinetyStaysSilent", "", false},
                      LimitCase{"LimitsJustAboveTheReadingsStaySilent", "CpuLimit=\"49\" DiskLimit=\"62\"", false},
                      LimitCase{"CpuLimitFortyEightSoundsForTheCpuAtFortyEight", "CpuLimit=\"48\"", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
