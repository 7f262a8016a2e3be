// Autostart through the XDG autostart folder, with real files in a
// temporary XDG_CONFIG_HOME: the entry is written, read back and removed;
// program paths with spaces and shell characters survive the Exec quoting;
// an entry for another program, or a hidden one, counts as off.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/config_files_linux.h"
#include "services/autostart_entry.h"
#include "services/autostart_linux.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

// Members are built in declaration order, and entryPath reads home, so home has to stay above it.
// The config path handed over is absolute, so the "/nonexistent" home is never used as the base.
struct AutostartFixture {
  testing::TempFolder home;
  LinuxConfigFiles files;
  std::string entryPath = AutostartEntryPath((home.path() + "/config").c_str(), "/nonexistent");
  // Each value passed to the store callback, in call order. It is kept apart from the entry file
  // so a test can tell a stored choice from a written entry.
  std::vector<bool> stored;

  // The callback captures this fixture, so the returned object must not outlive it. Objects made
  // from one fixture share the entry file and the stored list, which lets a second Make stand for
  // a later run of the program.
  XdgAutostart Make(const std::string& program) {
    return XdgAutostart(files, entryPath, program, [this](bool on) { stored.push_back(on); });
  }
  std::string Entry() const { return testing::ReadText(entryPath); }
  void WriteEntry(const std::string& text) const { testing::WriteText(entryPath, text); }
};

struct PathRow {
  const char* name;
  const char* path;  // below the temporary home
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const PathRow& row, std::ostream* out) { *out << row.name; }

class AutostartRoundTrip : public ::testing::TestWithParam<PathRow> {};

TEST_P(AutostartRoundTrip, SwitchedOnIsReadBackAndSwitchedOffIsGone) {
  AutostartFixture f;
  // The program file is never created, so switching on must work from the path text alone.
  const std::string program = f.home.path() + GetParam().path;
  XdgAutostart autostart = f.Make(program);
  EXPECT_FALSE(autostart.IsRegistered());
  EXPECT_TRUE(autostart.SetRegistered(true));
  EXPECT_TRUE(autostart.IsRegistered());
  EXPECT_EQ(f.entryPath, f.home.path() + "/config/autostart/caldera.desktop");
  // A second run of the program reads the same answer from the file alone.
  EXPECT_TRUE(f.Make(program).IsRegistered());
  // The written path is a prefix of this one, for example /bin/caldera and /bin/caldera2, so the
  // comparison has to cover the whole path.
  EXPECT_FALSE(f.Make(program + "2").IsRegistered());
  EXPECT_TRUE(autostart.SetRegistered(false));
  EXPECT_FALSE(std::filesystem::exists(f.entryPath));
  EXPECT_FALSE(autostart.IsRegistered());
  // Only the two SetRegistered calls may reach the callback; asking IsRegistered, on this object
  // or on a second one, stores nothing.
  EXPECT_EQ(f.stored, (std::vector<bool>{true, false}));
}

// The name column becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores, so the odd characters stay in the path column.
INSTANTIATE_TEST_SUITE_P(ProgramPaths, AutostartRoundTrip,
                         ::testing::Values(PathRow{"Plain", "/bin/caldera"}, PathRow{"Spaces", "/My Programs/caldera"},
                                           PathRow{"ShellCharacters", "/a \"quoted\" $HOME `x` \\ dir/caldera"},
                                           PathRow{"Percent", "/100% sure/caldera"},
                                           PathRow{"Chinese", "/温度/caldera"}),
                         [](const ::testing::TestParamInfo<PathRow>& info) { return std::string(info.param.name); });

// Pins the whole file, byte for byte. The space puts the Exec program in quotes, with /tray
// outside them as an argument of its own, while TryExec holds the bare path.
TEST(AutostartEntry, HasTheNameTryExecExecWithTrayIconAndTheGnomeSwitch) {
  const std::string entry = FormatAutostartEntry("/opt/My Apps/caldera");
  EXPECT_EQ(entry,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Kestrel温度监测\n"
            "TryExec=/opt/My Apps/caldera\n"
            "Exec=\"/opt/My Apps/caldera\" /tray\n"
            "Icon=com.velmora.Caldera\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

struct QuoteRow {
  const char* name;
  const char* argument;
  // Two layers of escaping lie on top of each other. For /a$b, quoting the argument gives "/a\$b",
  // and the string escape then doubles the backslash to "/a\\$b". A backslash in the path
  // therefore ends up as four here, but as two in TryExec.
  const char* exec;     // as it stands in the file
  const char* tryExec;  // a plain string: only the string escapes apply
};

void PrintTo(const QuoteRow& row, std::ostream* out) { *out << row.name; }

class ExecQuoting : public ::testing::TestWithParam<QuoteRow> {};

TEST_P(ExecQuoting, FollowsTheDesktopEntryRulesAndSplitsBack) {
  const QuoteRow& row = GetParam();
  const std::string entry = FormatAutostartEntry(row.argument);
  // The leading newline keeps this from matching inside the TryExec line, and the trailing /tray
  // and newline pin the end of the value.
  EXPECT_NE(entry.find(std::string("\nExec=") + row.exec + " /tray\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find(std::string("\nTryExec=") + row.tryExec + "\n"), std::string::npos) << entry;
  EXPECT_TRUE(EntryStartsProgram(entry, row.argument));
}

// A percent sign starts a field code in Exec, so it is doubled, but it does not force quotes by
// itself. TryExec knows no field codes and keeps it single. A semicolon needs the quotes but no
// backslash.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecQuoting,
    ::testing::Values(
        QuoteRow{"Plain", "/usr/bin/caldera", "/usr/bin/caldera", "/usr/bin/caldera"},
        QuoteRow{"Space", "/a b/c", "\"/a b/c\"", "/a b/c"}, QuoteRow{"DoubleQuote", "/a\"b", "\"/a\\\\\"b\"", "/a\"b"},
        QuoteRow{"Dollar", "/a$b", "\"/a\\\\$b\"", "/a$b"}, QuoteRow{"Backtick", "/a`b", "\"/a\\\\`b\"", "/a`b"},
        QuoteRow{"Backslash", "/a\\b", "\"/a\\\\\\\\b\"", "/a\\\\b"}, QuoteRow{"Percent", "/a%b", "/a%%b", "/a%b"},
        QuoteRow{"PercentInQuotes", "/a %b", "\"/a %%b\"", "/a %b"}, QuoteRow{"Semicolon", "/a;b", "\"/a;b\"", "/a;b"}),
    [](const ::testing::TestParamInfo<QuoteRow>& info) { return std::string(info.param.name); });

struct EntryRow {
  const char* name;
  const char* text;
  // Whether this text must read as switched on for /opt/caldera/caldera.
  bool counts;
};

void PrintTo(const EntryRow& row, std::ostream* out) { *out << row.name; }

class ForeignEntries : public ::testing::TestWithParam<EntryRow> {};

TEST_P(ForeignEntries, CountAsOnOnlyWhenInForceForThisProgramWithTray) {
  AutostartFixture f;
  f.WriteEntry(GetParam().text);
  EXPECT_EQ(f.Make("/opt/caldera/caldera").IsRegistered(), GetParam().counts);
}

// The first row has no TryExec or Icon, so neither key is required. In the CRLF row the carriage
// return must not stick to the last argument, or "/tray\r" would fail to match. Exec counts only
// inside the [Desktop Entry] group, and an opening quote without a partner makes the line count as
// off.
INSTANTIATE_TEST_SUITE_P(
    Entries, ForeignEntries,
    ::testing::Values(
        EntryRow{"Ours", "[Desktop Entry]\nType=Application\nExec=/opt/caldera/caldera /tray\n", true},
        EntryRow{"QuotedAndCrlf", "[Desktop Entry]\r\nExec=\"/opt/caldera/caldera\" /tray\r\n", true},
        EntryRow{"AnotherProgram", "[Desktop Entry]\nExec=/usr/bin/other /tray\n", false},
        EntryRow{"OurPathAsPrefix", "[Desktop Entry]\nExec=/opt/caldera/caldera-old /tray\n", false},
        EntryRow{"WithoutTray", "[Desktop Entry]\nExec=/opt/caldera/caldera\n", false},
        EntryRow{"Hidden", "[Desktop Entry]\nExec=/opt/caldera/caldera /tray\nHidden=true\n", false},
        EntryRow{"GnomeSwitchedOff",
                 "[Desktop Entry]\nExec=/opt/caldera/caldera /tray\nX-GNOME-Autostart-enabled=false\n", false},
        EntryRow{"ExecInAnotherGroup",
                 "[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/opt/caldera/caldera /tray\n", false},
        EntryRow{"UnclosedQuote", "[Desktop Entry]\nExec=\"/opt/caldera/caldera /tray\n", false},
        EntryRow{"Empty", "", false}),
    [](const ::testing::TestParamInfo<EntryRow>& info) { return std::string(info.param.name); });

TEST(AutostartEntryPath, FollowsXdgConfigHomeElseHomeConfig) {
  EXPECT_EQ(AutostartEntryPath("/x/cfg", "/home/u"), "/x/cfg/autostart/caldera.desktop");
  EXPECT_EQ(AutostartEntryPath(nullptr, "/home/u"), "/home/u/.config/autostart/caldera.desktop");
  EXPECT_EQ(AutostartEntryPath("", "/home/u"), "/home/u/.config/autostart/caldera.desktop");
  // The XDG base directory rules demand an absolute path, so a relative value is treated like an
  // unset one.
  EXPECT_EQ(AutostartEntryPath("relative/cfg", "/home/u"), "/home/u/.config/autostart/caldera.desktop");
  // With neither variable there is no place for the entry, and the empty path says so.
  EXPECT_EQ(AutostartEntryPath(nullptr, nullptr), "");
}

TEST(XdgAutostart, WithoutAFolderToWriteInItReportsOffAndStillStoresTheChoice) {
  AutostartFixture f;
  // A regular file takes the name of the config folder, so the autostart folder below it cannot be
  // created. Unlike permission bits, this also stops a test run as root.
  const std::string blocker = f.home.File("config");
  std::ofstream(blocker) << "a file where the folder should be";
  XdgAutostart autostart = f.Make("/opt/caldera/caldera");
  EXPECT_FALSE(autostart.SetRegistered(true));
  EXPECT_FALSE(autostart.IsRegistered());
  // The choice is stored even though SetRegistered returned false.
  EXPECT_EQ(f.stored, (std::vector<bool>{true}));
}

// The entry decides what runs at the next logon: it is written only into an
// autostart folder of the user's that nobody else may write to.
struct FolderRow {
  const char* name;
  std::filesystem::perms mode;
  // Only root can give a folder away, so rows with this set are skipped for other users.
  bool anotherOwner;
};
void PrintTo(const FolderRow& row, std::ostream* out) { *out << row.name; }

class AutostartFolderTest : public ::testing::TestWithParam<FolderRow> {};

TEST_P(AutostartFolderTest, AFolderOthersCanChangeGetsNoEntry) {
  if (GetParam().anotherOwner && ::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  AutostartFixture f;
  const std::string folder = std::filesystem::path(f.entryPath).parent_path();
  std::filesystem::create_directories(folder);
  // Set explicitly after creation, because the umask would otherwise strip the group and other
  // write bits the rows depend on.
  std::filesystem::permissions(folder, GetParam().mode);
  if (GetParam().anotherOwner) {
    ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
  }
  XdgAutostart autostart = f.Make("/opt/caldera/caldera");

  EXPECT_FALSE(autostart.SetRegistered(true));

  EXPECT_FALSE(std::filesystem::exists(f.entryPath));
  EXPECT_EQ(f.stored, (std::vector<bool>{true}));
}

// Each row breaks one condition. The last keeps mode 0700, so only the foreign owner can be the
// reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Folders, AutostartFolderTest,
    ::testing::Values(FolderRow{"WritableByAll", std::filesystem::perms::all, false},
                      FolderRow{"WritableByTheGroup",
                                std::filesystem::perms::owner_all | std::filesystem::perms::group_all, false},
                      FolderRow{"OfAnotherUser", std::filesystem::perms::owner_all, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The written Exec line, split the way a desktop splits it, runs the program
// at its real path with spaces and gets "/tray".
TEST(XdgAutostart, ExecLineStartsTheProgramAtAPathWithSpaces) {
  AutostartFixture f;
  // The space would split an unquoted path, and $x would vanish if a shell expanded it.
  const std::string folder = f.home.File("My Programs $x");
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/caldera";
  const std::string seen = f.home.File("arguments");
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << seen << "'\n";
  chmod(program.c_str(), 0700);
  XdgAutostart autostart = f.Make(program);
  ASSERT_TRUE(autostart.SetRegistered(true));
  const std::string entry = f.Entry();
  // Six is the length of the search text including its newline, so start is the first character of
  // the value. The newline also keeps TryExec from matching.
  const auto start = entry.find("\nExec=") + 6;
  const auto arguments = SplitExecValue(entry.substr(start, entry.find('\n', start) - start));
  ASSERT_TRUE(arguments.has_value());
  ASSERT_EQ(arguments->size(), 2u);
  std::string command;
  // Single quotes hand each argument to the shell unchanged, provided it contains no single quote
  // itself.
  for (const std::string& a : *arguments) command += "'" + a + "' ";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "/tray");
}

}  // namespace
}  // namespace caldera
