// Where the settings file and the registry file lie.
#include "config/config_location.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/apply_config.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::Exists;
using testing::ScopedConfigHome;
using testing::TempFolder;
using testing::WriteText;

TEST(ConfigLocationTest, WritableProgramFolderHoldsTheFile) {
  TempFolder program, home;
  ScopedConfigHome scoped(home.path());
  EXPECT_EQ(ChooseConfigFilePath(program.path() + "/"), program.path() + "/config/caldera.xml");
  EXPECT_EQ(ChooseConfigFilePath(program.path()), program.path() + "/config/caldera.xml");
  ConfigStore store = OpenProgramConfig(program.path() + "/", nullptr);
  EXPECT_TRUE(Exists(program.File("config/caldera.xml")));
  EXPECT_FALSE(Exists(home.File("caldera")));
}

TEST(ConfigLocationTest, UnwritableProgramFolderFallsBackToTheUserConfigFolder) {
  TempFolder blocked, home;
  ScopedConfigHome scoped(home.path());
  // A plain file where the program folder's "config" folder would be, and a
  // program folder on a file system that takes no new files.
  WriteText(blocked.File("config"), "a file, not a folder");
  for (const std::string& programFolder : {blocked.path() + "/", std::string("/proc/")}) {
    SCOPED_TRACE(programFolder);
    EXPECT_EQ(ChooseConfigFilePath(programFolder), home.path() + "/caldera/caldera.xml");
  }
  ConfigStore store = OpenProgramConfig(blocked.path() + "/", nullptr);
  EXPECT_TRUE(store.SetValue("Set", "XPosition", "4"));
  EXPECT_TRUE(Exists(home.File("caldera/caldera.xml")));
  EXPECT_EQ(RegistryFilePath(), home.path() + "/caldera/registry.ini");
}

// An installed program keeps its settings in the user's folder even where it
// could write beside itself, as root can in /usr/bin; a "bin" folder without
// the program's data folder is still a portable copy.
TEST(ConfigLocationTest, InstalledProgramKeepsSettingsInTheUserConfigFolder) {
  TempFolder prefix, home;
  ScopedConfigHome scoped(home.path());
  std::filesystem::create_directories(prefix.File("usr/bin"));
  EXPECT_FALSE(IsInstalledProgramFolder(prefix.File("usr/bin/")));
  EXPECT_EQ(ChooseConfigFilePath(prefix.File("usr/bin/")), prefix.File("usr/bin/config/caldera.xml"));
  std::filesystem::remove_all(prefix.File("usr/bin/config"));
  std::filesystem::create_directories(prefix.File("usr/share/caldera"));
  EXPECT_TRUE(IsInstalledProgramFolder(prefix.File("usr/bin/")));
  EXPECT_TRUE(IsInstalledProgramFolder(prefix.File("usr/bin")));
  EXPECT_FALSE(IsInstalledProgramFolder(prefix.File("usr/share/")));
  EXPECT_EQ(ChooseConfigFilePath(prefix.File("usr/bin/")), home.path() + "/caldera/caldera.xml");
  EXPECT_FALSE(Exists(prefix.File("usr/bin/config")));
}

// Only the folder is read-only: the user's file there is still theirs to
// write, and a fresh file elsewhere would lose every setting in it.
TEST(ConfigLocationTest, AWritableFileInAReadOnlyConfigFolderIsUpdatedInPlace) {
  TempFolder root;
  const std::string program = root.File("program/");
  const std::string file = root.File("program/config/caldera.xml");
  ScopedConfigHome scoped(root.File("home"));
  WriteText(file, "<?xml version=\"1.0\"?>\n<Caldera><Set XPosition=\"300\" FloatWindow=\"false\"/></Caldera>\n");
  std::filesystem::create_directories(root.File("home"));
  ::chmod(root.File("program/config").c_str(), 0555);
  const int result = testing::RunWithoutRootOverride(root.path(), [&] {
    if (ChooseConfigFilePath(program) != file) return 1;
    ConfigStore store = OpenProgramConfig(program, nullptr);
    Settings settings;
    ApplyConfig(store, RunState{}, settings);
    if (settings.xPosition != 300 || settings.floatWindow) return 2;
    return store.SetValue("Set", "YPosition", "40") && store.Save() ? 0 : 3;
  });
  ::chmod(root.File("program/config").c_str(), 0755);
  EXPECT_EQ(result, 0);
  const std::string text = testing::ReadText(file);
  EXPECT_NE(text.find("XPosition=\"300\""), std::string::npos) << text;
  EXPECT_NE(text.find("YPosition=\"40\""), std::string::npos) << text;
  EXPECT_NE(text.find("TaskWindow=\"true\""), std::string::npos) << "init texts written too";
  EXPECT_FALSE(Exists(root.File("home/caldera/caldera.xml")));
}

TEST(ConfigLocationTest, RelativeConfigHomeIsIgnored) {
  ScopedConfigHome scoped("relative/path");
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(UserConfigFolder(), std::string(home) + "/.config/caldera");
}

}  // namespace
}  // namespace caldera
