// Links and folders that someone else made or may change: no write of the
// settings or the registry file may land on a file the link points to unless
// every link and folder on the way is the user's own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/apply_config.h"
#include "config/config_files_linux.h"
#include "config/config_location.h"
#include "config/registry_key.h"
#include "config_test_support.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using testing::Exists;
using testing::ReadText;
using testing::ScopedConfigHome;
using testing::TempFolder;
using testing::WriteText;

// The tests build folders and symbolic links with chosen modes, run the file, location or registry
// code on them, and then check which file received the text. This constant fills the file behind
// the link, so any change to it shows that a write went through. A refused link does not make a
// write fail: the link is replaced by a regular file and its target keeps its text. Choosing the
// config folder works differently, as a folder that others may write is passed over and left
// untouched.
constexpr char kVictimText[] = "export PATH=/usr/bin\n";

// The current user, and one the files made here do not belong to.
uid_t Me() { return ::geteuid(); }
// Just a different number handed to the code under test. No file changes owner, so the tests need
// no special rights.
uid_t SomeoneElse() { return ::geteuid() + 1000; }

struct LinkCase {
  const char* name;
  mode_t linkFolderMode;    // the folder that holds the link
  mode_t targetFolderMode;  // the folder that holds the file it points to
  bool ownedByUser;         // the link and its folders are the checking user's
  bool followed;
};

// Lets GoogleTest print the row's name in failure messages.
void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.name; }

class SymbolicLinkTest : public ::testing::TestWithParam<LinkCase> {};

// Reading and writing must agree on trust: a link refused for reading must not be written through
// either.
TEST_P(SymbolicLinkTest, FollowedOnlyThroughTheUsersOwnLinkAndFolders) {
  const LinkCase& c = GetParam();
  TempFolder root;
  const std::string target = root.File("home/victim.rc");
  const std::string link = root.File("config/caldera.xml");
  WriteText(target, kVictimText);
  fs::create_directories(root.File("config"));
  // The modes are set after the link exists, and by chmod, because the umask does not alter what
  // chmod sets.
  fs::create_symlink(target, link);
  ::chmod(root.File("config").c_str(), c.linkFolderMode);
  ::chmod(root.File("home").c_str(), c.targetFolderMode);
  // Passing another user id makes the same link and folders count as foreign.
  const LinuxConfigFiles files(c.ownedByUser ? Me() : SomeoneElse());

  EXPECT_EQ(files.ReadFile(link, 1024).status == FileReadStatus::kRead, c.followed);
  // The write has to succeed in both cases; they differ only in which file ends up with the text.
  ASSERT_TRUE(files.WriteFileAtomic(link, "<Caldera/>\n"));
  if (c.followed) {
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(target), "<Caldera/>\n");
  } else {
    EXPECT_EQ(ReadText(target), kVictimText) << "written through a link nobody should trust";
    EXPECT_FALSE(fs::is_symlink(link)) << "the link itself is replaced";
    EXPECT_EQ(ReadText(link), "<Caldera/>\n");
  }
}

// The first row is the accepted base, and the others depart from it in one field besides the
// result. The sticky bit in 01777 stops users from removing each other's entries, yet such a
// folder is still refused. Group write permission alone (0775) is enough to refuse, and the folder
// of the target counts as much as that of the link.
INSTANTIATE_TEST_SUITE_P(Links, SymbolicLinkTest,
                         ::testing::Values(LinkCase{"OwnLinkInOwnFolders", 0755, 0700, true, true},
                                           LinkCase{"LinkInAWorldWritableFolder", 0777, 0700, true, false},
                                           LinkCase{"LinkInAStickyWorldWritableFolder", 01777, 0700, true, false},
                                           LinkCase{"LinkInAGroupWritableFolder", 0775, 0700, true, false},
                                           LinkCase{"TargetInAWorldWritableFolder", 0755, 01777, true, false},
                                           LinkCase{"AnotherUsersLinkAndFolders", 0755, 0700, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chain is config/caldera.xml to drop/hop to home/victim.rc. Only the mode of the middle
// folder changes between the two writes.
TEST(SymbolicLinkTest, AChainIsFollowedOnlyWhenEveryLinkOnTheWayIsTrusted) {
  TempFolder root;
  const std::string target = root.File("home/victim.rc");
  WriteText(target, kVictimText);
  fs::create_directories(root.File("config"));
  fs::create_directories(root.File("drop"));
  fs::create_symlink(target, root.File("drop/hop"));
  // A relative target resolves from the folder that holds the link, so from config this reaches
  // drop/hop beside it.
  fs::create_symlink("../drop/hop", root.File("config/caldera.xml"));
  const LinuxConfigFiles files(Me());

  ::chmod(root.File("drop").c_str(), 0755);
  ASSERT_TRUE(files.WriteFileAtomic(root.File("config/caldera.xml"), "first\n"));
  EXPECT_EQ(ReadText(target), "first\n") << "own links in own folders, relative or not";

  ::chmod(root.File("drop").c_str(), 0777);
  // The first link still lies in the same folder as before, but one untrusted hop spoils the whole
  // chain. The write therefore replaces config/caldera.xml itself.
  ASSERT_TRUE(files.WriteFileAtomic(root.File("config/caldera.xml"), "second\n"));
  EXPECT_EQ(ReadText(target), "first\n") << "the second link lies where anyone could have swapped it";
  EXPECT_FALSE(fs::is_symlink(root.File("config/caldera.xml")));
}

// Another local user made the program's config folder (world-writable) and put
// a link to the victim's shell start-up file in it.
TEST(ConfigFolderOwnershipTest, AConfigFolderOthersMayWriteIsNotUsedAndTheLinkTargetStaysIntact) {
  TempFolder program, home, victim;
  // Points the user's config folder at the temporary home, so the fallback does not touch the real
  // settings of whoever runs the tests.
  ScopedConfigHome scoped(home.path());
  const std::string bashrc = victim.File(".bashrc");
  WriteText(bashrc, kVictimText);
  ::chmod(program.path().c_str(), 01777);
  fs::create_directories(program.File("config"));
  ::chmod(program.File("config").c_str(), 0777);
  fs::create_symlink(bashrc, program.File("config/caldera.xml"));

  // The world-writable folder is skipped, although the current user owns it and could write there.
  EXPECT_EQ(ChooseConfigFilePath(program.path() + "/"), home.path() + "/caldera/caldera.xml");
  ConfigStore store = OpenProgramConfig(program.path() + "/", nullptr);
  Settings settings;
  // Applying the config fills in absent settings and so forces real writes, which must all land in
  // the fallback file.
  ApplyConfig(store, RunState{}, settings);
  EXPECT_EQ(ReadText(bashrc), kVictimText);
  // The link survives here because nothing was written in that folder at all.
  EXPECT_TRUE(fs::is_symlink(program.File("config/caldera.xml")));
  EXPECT_NE(ReadText(home.File("caldera/caldera.xml")).find("FloatWindow=\"true\""), std::string::npos);
}

struct FolderCase {
  const char* name;
  mode_t mode;
  bool ownedByUser;
  bool used;
};

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class ConfigFolderChoiceTest : public ::testing::TestWithParam<FolderCase> {};

// The folder is created by the current user, so a foreign owner is simulated through the user id
// argument.
TEST_P(ConfigFolderChoiceTest, UsedOnlyWhenTheUserOwnsItAndNobodyElseMayWrite) {
  TempFolder program, home;
  ScopedConfigHome scoped(home.path());
  fs::create_directories(program.File("config"));
  ::chmod(program.File("config").c_str(), GetParam().mode);
  const std::string chosen = ChooseConfigFilePath(program.path(), GetParam().ownedByUser ? Me() : SomeoneElse());
  EXPECT_EQ(chosen, GetParam().used ? program.File("config/caldera.xml") : home.path() + "/caldera/caldera.xml");
}

// 0770 shuts out other users entirely and is still refused, because the group may write.
INSTANTIATE_TEST_SUITE_P(Folders, ConfigFolderChoiceTest,
                         ::testing::Values(FolderCase{"Own", 0755, true, true},
                                           FolderCase{"OwnPrivate", 0700, true, true},
                                           FolderCase{"WorldWritable", 0777, true, false},
                                           FolderCase{"GroupWritable", 0770, true, false},
                                           FolderCase{"AnotherUsers", 0755, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The link's target stays the same throughout. What decides is the mode of the program folder that
// holds the link, since whoever can write there could swap it.
TEST(ConfigFolderChoiceTest, ALinkToTheConfigFolderCountsOnlyWhenTheUserMadeItInAFolderOfTheirs) {
  TempFolder program, home, elsewhere;
  ScopedConfigHome scoped(home.path());
  fs::create_symlink(elsewhere.path(), program.File("config"));
  ::chmod(program.path().c_str(), 0755);
  // The returned path goes through the link and is not resolved to the target folder.
  EXPECT_EQ(ChooseConfigFilePath(program.path(), Me()), program.File("config/caldera.xml"));
  ::chmod(program.path().c_str(), 0777);
  EXPECT_EQ(ChooseConfigFilePath(program.path(), Me()), home.path() + "/caldera/caldera.xml");
}

// The registry file follows the same rule as the settings file, because RegistryKey does its file
// access through the LinuxConfigFiles object it is given.
TEST(RegistryLinkTest, TheRegistryFileIsNotWrittenThroughALinkInAFolderOthersMayWrite) {
  TempFolder home, victim;
  const std::string target = victim.File(".profile");
  WriteText(target, kVictimText);
  const std::string registry = home.File("caldera/registry.ini");
  fs::create_directories(home.File("caldera"));
  ::chmod(home.File("caldera").c_str(), 0777);
  fs::create_symlink(target, registry);
  const LinuxConfigFiles files(Me());

  RegistryKey key(files, registry);
  // The link is not followed, so opening starts without the victim's text and has to create the
  // key.
  ASSERT_TRUE(key.OpenKey(kProgramRegistryKey, true));
  ASSERT_TRUE(key.SetDwordValue("graphictip", 1));
  EXPECT_EQ(ReadText(target), kVictimText);
  EXPECT_FALSE(fs::is_symlink(registry));
  // A fresh object opened with false must find the key in the file that replaced the link.
  EXPECT_EQ(RegistryKey(files, registry).OpenKey(kProgramRegistryKey, false), true);
}

}  // namespace
}  // namespace caldera
