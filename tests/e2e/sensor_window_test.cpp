// "全部传感器" in the real program on a desktop of its own over a recorded
// machine: it opens from the floating strip's menu, and a stored source for
// the CPU panel becomes the CPU value of the feed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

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

constexpr char kStripClass[] = "_Kestrel_CalderaMonitor_FloatWindow";
constexpr char kWindowTitle[] = "全部传感器";

class SensorWindowProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new PrivateDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (!display_->ready()) GTEST_SKIP() << "no private X server with openbox";
    ::chmod(runtime_.path().c_str(), 0700);
    caldera::testing::InstallProgramCopy(program_);
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    // An Intel machine whose only processor sensor is in the inventory
    // (k10temp at 35 °C) beside an NVMe drive (Composite 38.85 °C).
    fs::copy(std::string(CALDERA_FIXTURES) + "/identity/desktop-i7-4c8t", sysroot_.path(), options);
    fs::copy(std::string(CALDERA_FIXTURES) + "/inventory/desktop-board", sysroot_.path(), options);
    caldera::testing::MarkGraphicsTipSeen(home_);
  }
  void TearDown() override {
    if (!program_.path().empty()) caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
    if (HasFailure()) std::fprintf(stderr, "--- stderr:\n%s\n", ReadText(runtime_.File("stderr")).c_str());
  }
  std::unique_ptr<Program> Start() {
    return std::make_unique<Program>(std::vector<std::string>{"/tray", "/showflowwindow"},
                                     OwnDesktopEnv(display_->display(), runtime_, home_, sysroot_.path().c_str()),
                                     runtime_.File("stderr"), program_.File("caldera"));
  }
  // One feed record from the running instance, as the suite's reader takes it.
  std::string FeedRecord() const {
    return display_->Capture("env XDG_RUNTIME_DIR=" + runtime_.path() + " XDG_CONFIG_HOME=" + home_.path() +
                             " CALDERA_SYSROOT=" + sysroot_.path() + " " + program_.File("caldera") +
                             " --feed --count 1");
  }
  bool Key(const std::string& keys) const { return display_->Run("xdotool key --delay 100 " + keys); }

  static inline PrivateDisplay* display_ = nullptr;
  TempFolder runtime_, home_, program_, sysroot_;
};

TEST_F(SensorWindowProgramTest, OpensFromTheStripsMenu) {
  auto program = Start();
  std::string strip;
  ASSERT_TRUE(WaitUntil(
      [&] {
        strip = display_->Capture("xdotool search --onlyvisible --class " + std::string(kStripClass));
        return !strip.empty();
      },
      20s))
      << "no floating strip";
  strip = strip.substr(0, strip.find('\n'));
  ASSERT_TRUE(WaitUntil([&] { return FeedRecord().find("\"cpu\":35,") != std::string::npos; }, 20s))
      << "the automatic rules give the processor's own 35 °C: " << FeedRecord();

  // The strip's menu from the bottom: 退出程序, 开启报警音, 内存整理, then 全部传感器.
  const PrivateDisplay::Point at = display_->WindowPosition(strip);
  display_->MovePointer({at.x + 20, at.y + 10});
  ASSERT_TRUE(display_->Run("xdotool click 3"));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Key("Up Up Up Up Return"));
  std::vector<std::string> windows;
  ASSERT_TRUE(
      WaitUntil([&] { return !(windows = display_->VisibleWindows(program->pid(), kWindowTitle)).empty(); }, 10s))
      << "no window " << kWindowTitle;

  EXPECT_TRUE(program->Running());
}

// A choice stored by an earlier run (the window writes it, see the window's
// own tests) feeds the CPU panel from the first passes: the drive's 38.85 °C
// stands for the whole processor in the feed.
TEST_F(SensorWindowProgramTest, AStoredCpuSourceFeedsThePanelAndTheFeed) {
  caldera::testing::WriteText(program_.File("config/caldera.xml"),
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>\n"
                              "<More><Sensors SourceCpu=\"hwmon@S4EWNX0R123456/temp1\"/></More>\n</Caldera>\n");
  auto program = Start();
  EXPECT_TRUE(WaitUntil([&] { return FeedRecord().find("\"cpu\":38,") != std::string::npos; }, 30s)) << FeedRecord();
  EXPECT_NE(ReadText(program_.File("config/caldera.xml")).find("SourceCpu=\"hwmon@S4EWNX0R123456/temp1\""),
            std::string::npos);
  EXPECT_TRUE(program->Running());
}

}  // namespace
}  // namespace caldera
