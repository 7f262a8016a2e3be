// The real program against the settings file it finds at start: missing,
// broken, read-only, or written in another encoding. Each start runs from its
// own copy of the program, so the file beside it is the test's own.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/display_probe_linux.h"
#include "app/single_instance_linux.h"
#include "ipc/channel_client_linux.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using caldera::testing::WriteText;

std::string FirstStartFile() { return ReadText(std::string(CALDERA_FIXTURES) + "/config/first_start.xml"); }

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
    ASSERT_EQ(keepServer_.Probe({std::getenv("DISPLAY"), nullptr, nullptr, nullptr}), DisplayStatus::kAvailable);
    ::chmod(runtime_.path().c_str(), 0700);
    fs::copy_file(CALDERA_BINARY, Binary());
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "--- stderr:\n%s\n", ReadText(runtime_.File("stderr")).c_str());
  }

  std::string Binary() const { return program_.File("caldera"); }
  std::string SettingsPath() const { return program_.File("config/caldera.xml"); }

  // Starts the program in /tray mode, waits until its event loop answers (so
  // the settings have been applied) and ends it; its stderr holds no
  // sanitizer report.
  void StartOnce() {
    StartAndStop();
    caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
  }
  void StartAndStop() {
    Program program({"/tray"},
                    {{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                     {"XDG_CONFIG_HOME", home_.path().c_str()},
                     {"QT_QPA_PLATFORM", nullptr},
                     {"WAYLAND_DISPLAY", nullptr}},
                    runtime_.File("stderr"), Binary());
    const std::string socket = InstancePathsFor(runtime_.path(), CurrentUserName(), kInstanceNameSuffix).socketPath;
    ASSERT_TRUE(WaitUntil([&] {
      return SendChannelMessage(socket, {4242, 0, 0, {}}, std::chrono::seconds(2)) == 0;
    })) << "the program did not come up";
    EXPECT_TRUE(program.Running());
  }

  DisplayProbe keepServer_;
  TempFolder runtime_, home_, program_;
};

TEST_F(SettingsFileTest, AMissingFileIsCreatedBesideTheProgramWithEveryInitText) {
  StartOnce();
  EXPECT_EQ(ReadText(SettingsPath()), FirstStartFile());
  EXPECT_FALSE(fs::exists(home_.File("caldera/caldera.xml")));
}

TEST_F(SettingsFileTest, ABrokenFileIsKeptAsideAndRebuilt) {
  const std::string broken = "<Caldera><Set FloatWindow=\"false\"";
  WriteText(SettingsPath(), broken);
  StartOnce();
  EXPECT_EQ(ReadText(SettingsPath() + ".broken"), broken);
  EXPECT_EQ(ReadText(SettingsPath()), FirstStartFile());
}

TEST_F(SettingsFileTest, AReadOnlyFileKeepsItsValuesAndReceivesTheInitTexts) {
  WriteText(SettingsPath(),
            "<?xml version=\"1.0\"?>\n<Caldera><Set XPosition=\"300\" FloatWindow=\"false\"/></Caldera>\n");
  ::chmod(SettingsPath().c_str(), 0444);
  StartOnce();
  const std::string text = ReadText(SettingsPath());
  EXPECT_NE(text.find("FloatWindow=\"false\""), std::string::npos) << text;
  EXPECT_NE(text.find("XPosition=\"300\""), std::string::npos) << text;
  EXPECT_NE(text.find("TaskWindow=\"true\""), std::string::npos) << text;
  EXPECT_NE(text.find("<FreeMemSet"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(SettingsPath() + ".broken"));
}

// A file saved by another tool in GBK is read by its declaration and written
// back as UTF-8, its Chinese path intact.
TEST_F(SettingsFileTest, AGbkFileIsReadAndWrittenBackAsUtf8) {
  WriteText(SettingsPath(),
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
            "<Caldera><MusicSet MusicPath=\"/\xd2\xf4\xc0\xd6/\xb1\xa8\xbe\xaf.wav\"/></Caldera>\n");
  StartOnce();
  const std::string text = ReadText(SettingsPath());
  EXPECT_NE(text.find("encoding=\"UTF-8\""), std::string::npos) << text;
  EXPECT_NE(text.find("MusicPath=\"/音乐/报警.wav\""), std::string::npos) << text;
  EXPECT_NE(text.find("OpenVoice=\"true\""), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(SettingsPath() + ".broken"));
}

// A config folder anyone may write to may hold a link another user planted:
// the program uses the user's own config folder instead, the link's target
// stays as it was.
TEST_F(SettingsFileTest, AConfigFolderOthersMayWriteIsLeftForTheUsersOwn) {
  TempFolder victim;
  const std::string profile = victim.File(".profile");
  WriteText(profile, "export PATH=/usr/bin\n");
  fs::create_directories(program_.File("config"));
  ::chmod(program_.File("config").c_str(), 0777);
  fs::create_symlink(profile, SettingsPath());
  StartOnce();
  EXPECT_EQ(ReadText(profile), "export PATH=/usr/bin\n");
  EXPECT_EQ(ReadText(home_.File("caldera/caldera.xml")), FirstStartFile());
}

}  // namespace
}  // namespace caldera
