// The program's own lifecycle services on real files and sockets: the suite's
// main program found by its socket, the graphics tip remembered in the
// registry file, and the window switches re-read with and without a store.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/lifecycle_services_linux.h"
#include "app/single_instance_linux.h"
#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "ipc/message_channel_linux.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using testing::ReadText;
using testing::ScopedConfigHome;
using testing::TempFolder;
using testing::WriteText;

// One services object over private folders: the program folder, the user's
// config home and the per-user socket folder.
class LifecycleServicesTest : public ::testing::Test {
 protected:
  // sensors_ reads below a temporary root instead of the real machine's. root_ and records_ are
  // declared before it because members are initialised in declaration order.
  LifecycleServicesTest() : sensors_(SystemRoot(root_.path()), records_, nullptr) {
    ::chmod(sockets_.path().c_str(), 0700);
    run_.programFolder = program_.path() + "/";
  }

  // Makes a new object over the fixture's state, so two calls act like two starts of the program:
  // what carries over is in a file or in the fixture's members. An empty socketFolder means the
  // user has none.
  LinuxLifecycleServices Services(const std::string& socketFolder) {
    return LinuxLifecycleServices(run_, settings_, writer_, records_, sensors_, socketFolder, CurrentUserName(),
                                  nullptr);
  }
  // Both paths are spelled out here rather than asked from the services, so a file put in another
  // place makes the tests fail.
  std::string SettingsFile() const { return program_.File("config/caldera.xml"); }
  std::string RegistryFile() const { return home_.File("caldera/registry.ini"); }

  TempFolder root_, program_, home_, sockets_;
  // Needs home_ before it, just as writer_ needs settings_; keep the declaration order.
  ScopedConfigHome configHome_{home_.path()};
  RunState run_;
  Settings settings_;
  SettingsWriter writer_{settings_};
  SensorRecords records_;
  SystemSensors sensors_;
};

TEST_F(LifecycleServicesTest, TheSuitesMainProgramRunsWhenItsSocketTakesConnections) {
  const std::string socket = SuiteSocketPath(sockets_.path(), CurrentUserName());
  EXPECT_FALSE(Services("").SuiteMainProgramRunning()) << "no socket folder";
  EXPECT_FALSE(Services(sockets_.path()).SuiteMainProgramRunning()) << "no socket";
  {
    // The block ends the server before a plain file is written at the same path. The answer thus
    // follows whether a connection is taken, not whether the path exists.
    ChannelServer suite;
    ASSERT_TRUE(suite.Listen(socket));
    EXPECT_TRUE(Services(sockets_.path()).SuiteMainProgramRunning());
    EXPECT_FALSE(Services("").SuiteMainProgramRunning());
  }
  WriteText(socket, "a plain file where the socket was");
  EXPECT_FALSE(Services(sockets_.path()).SuiteMainProgramRunning());
}

TEST_F(LifecycleServicesTest, TheGraphicsTipIsRememberedInTheRegistryFile) {
  EXPECT_FALSE(Services("").GraphicsTipShown());
  EXPECT_FALSE(std::filesystem::exists(RegistryFile())) << "asking writes nothing";
  // Marked through one object and asked through another, so the answer can come only from the
  // file.
  Services("").MarkGraphicsTipShown();
  EXPECT_NE(ReadText(RegistryFile()).find("graphictip=4:01000000"), std::string::npos) << ReadText(RegistryFile());
  EXPECT_TRUE(Services("").GraphicsTipShown()) << "a later start sees it";

  WriteText(RegistryFile(), "[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:00000000\n");
  EXPECT_FALSE(Services("").GraphicsTipShown()) << "a stored 0 means not shown";
  // A value other than the 01000000 written above counts as shown too, as long as it is not zero.
  WriteText(RegistryFile(), "[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:07000000\n");
  EXPECT_TRUE(Services("").GraphicsTipShown());
}

TEST_F(LifecycleServicesTest, ReloadWithoutAStoreOnlyClearsHiddenMode) {
  run_.hiddenMode = true;
  // The switches get opposite values, so a reload that set both alike would be noticed.
  // ApplyConfig is not called, which is why there is no store.
  settings_.floatWindow = false;
  settings_.taskWindow = true;
  LinuxLifecycleServices services = Services("");
  services.ReloadWindowVisibility();
  EXPECT_FALSE(run_.hiddenMode);
  EXPECT_FALSE(settings_.floatWindow);
  EXPECT_TRUE(settings_.taskWindow);
  EXPECT_EQ(services.configStore(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "no settings file is opened for it";
}

TEST_F(LifecycleServicesTest, ReloadWithAStoreTakesOverTheSwitchesAnotherOwnerWrote) {
  WriteText(SettingsFile(),
            "<?xml version=\"1.0\"?>\n<Caldera><Set FloatWindow=\"true\" TaskWindow=\"true\"/></Caldera>\n");
  run_.hiddenMode = true;
  LinuxLifecycleServices services = Services("");
  services.ApplyConfig();
  ASSERT_NE(services.configStore(), nullptr);
  EXPECT_EQ(services.configStore()->path(), SettingsFile()) << "the program folder's own file";
  // The file says true for both, but hidden mode holds them off in memory.
  EXPECT_FALSE(settings_.floatWindow) << "hidden mode at start";
  EXPECT_FALSE(settings_.taskWindow);
  {
    // A second store on the same file plays the other owner. It is gone before the reload, so its
    // change can arrive only through the file.
    const LinuxConfigFiles files;
    ConfigStore other(SettingsFile(), kConfigRootName, files, nullptr);
    ASSERT_TRUE(other.SetValue("Set", "TaskWindow", "false"));
  }
  services.ReloadWindowVisibility();
  EXPECT_FALSE(run_.hiddenMode);
  // The file kept its true for the floating window while hidden mode held it off, so clearing that
  // mode brings it back. TaskWindow was already false in memory; staying so shows that the new
  // false was read and not the earlier true.
  EXPECT_TRUE(settings_.floatWindow);
  EXPECT_FALSE(settings_.taskWindow);
}

// The writer exists before the file: a change made then stays in Settings, a
// change made after ApplyConfig lands in the program folder's file.
TEST_F(LifecycleServicesTest, TheRunsWriterIsBoundToTheFileApplyConfigOpens) {
  LinuxLifecycleServices services = Services("");
  // The result tells whether the value reached a file, not whether Settings took it: it is false
  // here although floatLock changes.
  EXPECT_FALSE(writer_.Set(&Settings::floatLock, true));
  EXPECT_TRUE(settings_.floatLock);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  services.ApplyConfig();
  // Binding happens through the fixture's own writer_, so code that was given this writer before
  // the file was opened needs no new one.
  ASSERT_TRUE(writer_.bound());
  EXPECT_TRUE(writer_.Set(&Settings::openVoice, false));
  EXPECT_NE(ReadText(SettingsFile()).find("OpenVoice=\"false\""), std::string::npos) << ReadText(SettingsFile());
}

}  // namespace
}  // namespace caldera
