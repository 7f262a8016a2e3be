// The settings store on real files: layout, write-through, readers and init
// texts, and the file-system edge cases (missing folder, read-only file).
#include "config/config_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "config_test_support.h"

namespace caldera {
namespace {

using testing::AgeFile;
using testing::Exists;
using testing::FileMode;
using testing::ModifiedSeconds;
using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;
using testing::WriteText;

// Tests here open a store on a temporary folder, change or read values, and compare the bytes on
// disk with what was expected. A second store opened later on the same folder shows what the next
// start of the program would read, while stores open at the same time act as separate owners of
// one file. SetValue returns true when a change is accepted and its write attempted, and false
// when the text is unchanged or refused. This constant is the text of a fresh file, so a match
// with it means no setting was written.
constexpr char kEmptyFile[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera/>\n";

TEST(ConfigStoreTest, MissingFileAndFolderAreCreatedWithDeclarationAndEmptyRoot) {
  TempFolder folder;
  // Constructing the store is enough to create both the folder and the file; no value has to be
  // set.
  StoreOnDisk disk(folder);
  EXPECT_EQ(ReadText(disk.path), kEmptyFile);
  EXPECT_TRUE(disk.store.opened());
  EXPECT_EQ(disk.messages, "");
}

TEST(ConfigStoreTest, WritesArePrettyPrintedInCreationOrder) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  EXPECT_TRUE(disk.store.SetValue("Set", "FloatWindow", "true"));
  EXPECT_TRUE(disk.store.SetValue("CPUColor", "R", "255"));
  // Goes into the Set element made earlier, after its first attribute, and does not start a second
  // Set.
  EXPECT_TRUE(disk.store.SetValue("Set", "XPosition", "-12"));
  // A backslash separates nested sections, so Inner becomes a child element of Outer.
  EXPECT_TRUE(disk.store.SetValue("Outer\\Inner", "Deep", "1"));
  EXPECT_EQ(ReadText(disk.path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Caldera>\n"
            "  <Set FloatWindow=\"true\" XPosition=\"-12\"/>\n"
            "  <CPUColor R=\"255\"/>\n"
            "  <Outer>\n"
            "    <Inner Deep=\"1\"/>\n"
            "  </Outer>\n"
            "</Caldera>\n");
}

TEST(ConfigStoreTest, SameTextWritesNothingAndKeepsTheModificationTime) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "FloatWindow", "true"));
  // Moves the modification time far into the past. Without this, a rewrite within the same second
  // would leave the seconds equal and go unnoticed.
  AgeFile(disk.path);
  const int64_t aged = ModifiedSeconds(disk.path);
  // False reports that nothing had to be written.
  EXPECT_FALSE(disk.store.SetValue("Set", "FloatWindow", "true"));
  EXPECT_EQ(ModifiedSeconds(disk.path), aged);
  // Letter case counts: "True" over "true" is a change and is written.
  EXPECT_TRUE(disk.store.SetValue("Set", "FloatWindow", "True"));
  EXPECT_NE(ModifiedSeconds(disk.path), aged);
  EXPECT_NE(ReadText(disk.path).find("FloatWindow=\"True\""), std::string::npos);
}

// An absent value reads as empty text, so setting it to empty is no change and does not even
// create the MusicSet element.
TEST(ConfigStoreTest, EmptyTextOverAnAbsentValueWritesNothing) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  EXPECT_FALSE(disk.store.SetValue("MusicSet", "MusicPath", ""));
  EXPECT_EQ(ReadText(disk.path), kEmptyFile);
}

// One stored text with the result of both readings. The number is read even from texts that make
// no sense as a flag, and the reverse.
struct ReaderCase {
  const char* stored;
  bool flag;
  int32_t number;
};

// The quotes make leading blanks and the empty text visible in test output.
void PrintTo(const ReaderCase& row, std::ostream* out) { *out << '"' << row.stored << '"'; }

class ConfigReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ConfigReaderTest, FlagAndNumberReadingsOfStoredText) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  // SetValue returns false for the empty row, since empty over absent is no change, and the second
  // half of the condition lets that row go on.
  ASSERT_TRUE(disk.store.SetValue("S", "K", GetParam().stored) || std::string(GetParam().stored).empty());
  EXPECT_EQ(disk.store.GetBool("S", "K"), GetParam().flag);
  EXPECT_EQ(disk.store.GetInt("S", "K"), GetParam().number);
  EXPECT_EQ(disk.store.GetString("S", "K"), GetParam().stored);
}

// A flag is true only for the whole word "true" in any letter case, so " true" and "1" are false.
// A number skips leading blanks, takes an optional sign and stops at the first character that is
// not a digit: "12abc" gives 12, "0x10" gives 0, and "- 3" gives 0 because a blank follows the
// sign. Values beyond 32 bits are clamped to the nearest limit and do not wrap.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigReaderTest,
    ::testing::Values(ReaderCase{"true", true, 0}, ReaderCase{"TRUE", true, 0}, ReaderCase{"tRuE", true, 0},
                      ReaderCase{" true", false, 0}, ReaderCase{"yes", false, 0}, ReaderCase{"1", false, 1},
                      ReaderCase{"", false, 0}, ReaderCase{"12abc", false, 12}, ReaderCase{"abc", false, 0},
                      ReaderCase{" -5", false, -5}, ReaderCase{"\t+7", false, 7}, ReaderCase{"0x10", false, 0},
                      ReaderCase{"- 3", false, 0}, ReaderCase{"007", false, 7},
                      ReaderCase{"99999999999", false, INT32_MAX}, ReaderCase{"-99999999999", false, INT32_MIN}));

struct InitFlagCase {
  const char* section;
  const char* key;
  const char* init;
};

void PrintTo(const InitFlagCase& row, std::ostream* out) { *out << '"' << row.section << '"'; }

class InitFlagTextTest : public ::testing::TestWithParam<InitFlagCase> {};

// The init text follows from the section and key names alone, so this test needs no folder or
// store.
TEST_P(InitFlagTextTest, FalseForFreeMemSetAndForLockAndCanOverTaskWindow) {
  EXPECT_EQ(InitFlagText(GetParam().section, GetParam().key), GetParam().init);
}

// The FreeMemSet section gives "false" whatever the key, while Lock and CanOverTaskWindow give it
// in whatever section they stand. The comparison respects letter case: "freememset" and "lock"
// fall through to "true".
INSTANTIATE_TEST_SUITE_P(
    Keys, InitFlagTextTest,
    ::testing::Values(InitFlagCase{"FreeMemSet", "OpenMemManager", "false"},
                      InitFlagCase{"FreeMemSet", "Anything", "false"}, InitFlagCase{"FloatWindowSet", "Lock", "false"},
                      InitFlagCase{"Set", "Lock", "false"}, InitFlagCase{"Other", "CanOverTaskWindow", "false"},
                      InitFlagCase{"FloatWindowSet", "bg", "true"},
                      InitFlagCase{"freememset", "OpenMemManager", "true"},
                      InitFlagCase{"FloatWindowSet", "lock", "true"}, InitFlagCase{"Notice", "Show", "true"}));

// The OrInit readers write as well as read: a value that is absent or empty is replaced in the
// file by its init text.
TEST(ConfigStoreTest, OrInitReadersFillAbsentAndEmptyValues) {
  TempFolder folder;
  WriteText(folder.File("config/caldera.xml"),
            "<?xml version=\"1.0\"?><Caldera><Set FloatWindow=\"\" XPosition=\"\" TaskWindow=\"false\"/></Caldera>");
  StoreOnDisk disk(folder);
  EXPECT_TRUE(disk.store.GetBoolOrInit("Set", "FloatWindow"));  // present but empty
  EXPECT_FALSE(disk.store.GetBoolOrInit("Set", "TaskWindow"));  // stored value kept
  // Neither the section nor the key exists yet, so the reader creates both and stores "false".
  EXPECT_FALSE(disk.store.GetBoolOrInit("FreeMemSet", "FreeClipboard"));
  EXPECT_EQ(disk.store.GetIntOrInit("Set", "XPosition"), 0);
  EXPECT_EQ(disk.store.GetIntOrInit("TempSet", "MostTemp"), 0);
  const std::string file = ReadText(disk.path);
  // The empty attributes are filled where they stand, which keeps the attribute order of the
  // original file.
  EXPECT_NE(file.find("<Set FloatWindow=\"true\" XPosition=\"0\" TaskWindow=\"false\"/>"), std::string::npos) << file;
  EXPECT_NE(file.find("<FreeMemSet FreeClipboard=\"false\"/>"), std::string::npos) << file;
  EXPECT_NE(file.find("<TempSet MostTemp=\"0\"/>"), std::string::npos) << file;
}

// The init text of a string is empty, and empty over absent is no change, so this reader leaves
// the file alone.
TEST(ConfigStoreTest, StringOrInitOnAbsentValueWritesNothing) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  AgeFile(disk.path);
  EXPECT_EQ(disk.store.GetStringOrInit("MusicSet", "MusicPath"), "");
  EXPECT_EQ(ReadText(disk.path), kEmptyFile);
  // The time that AgeFile set, so the file has not been rewritten since.
  EXPECT_EQ(ModifiedSeconds(disk.path), 1000000000);
}

// SelectPath moves the current position, which is why SelectRoot comes before each call. Both
// slash and backslash separate the steps.
TEST(ConfigStoreTest, SelectPathReportsWhetherEveryElementExisted) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SelectRoot());
  // With false as the second argument, a missing element is not created.
  EXPECT_FALSE(disk.store.SelectPath("A/B", false));
  ASSERT_TRUE(disk.store.SelectRoot());
  // Returns false although the elements are created now: the result tells whether they existed
  // before the call.
  EXPECT_FALSE(disk.store.SelectPath("A\\B", true));
  ASSERT_TRUE(disk.store.SelectRoot());
  // Finds the two elements that the previous call made.
  EXPECT_TRUE(disk.store.SelectPath("A/B", false));
  EXPECT_EQ(ReadText(disk.path), kEmptyFile);  // created in memory only
}

TEST(ConfigStoreTest, FirstOccurrenceOfASectionIsUsed) {
  TempFolder folder;
  WriteText(folder.File("config/caldera.xml"),
            "<Caldera><Set XPosition=\"1\"/><Set XPosition=\"2\" YPosition=\"3\"/></Caldera>");
  StoreOnDisk disk(folder);
  EXPECT_EQ(disk.store.GetInt("Set", "XPosition"), 1);
  // The second Set element is ignored as a whole. Its YPosition is not merged in, even though the
  // first element lacks one.
  EXPECT_EQ(disk.store.GetString("Set", "YPosition"), "");
}

TEST(ConfigStoreTest, ConfigFolderDeletedWhileRunningIsRebuiltWithTheWholeDocument) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "10"));
  ASSERT_TRUE(disk.store.SetValue("TempSet", "MostTemp", "90"));
  // Removes the file together with its folder, so the earlier values are left only in the store's
  // memory.
  std::filesystem::remove_all(folder.File("config"));
  // Has to recreate the folder and write the whole document, not just the value that changed.
  ASSERT_TRUE(disk.store.SetValue("Set", "YPosition", "20"));
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetString("Set", "XPosition"), "10");
  EXPECT_EQ(reread.store.GetString("Set", "YPosition"), "20");
  EXPECT_EQ(reread.store.GetString("TempSet", "MostTemp"), "90");
}

TEST(ConfigStoreTest, ReadOnlyFileIsStillUpdatedAndBecomesWritableForItsOwner) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_EQ(::chmod(disk.path.c_str(), 0444), 0);
  EXPECT_TRUE(disk.store.SetValue("Set", "XPosition", "5"));
  EXPECT_NE(ReadText(disk.path).find("XPosition=\"5\""), std::string::npos);
  // The rewrite adds the owner's write permission and nothing else: 0444 becomes 0644.
  EXPECT_EQ(FileMode(disk.path), 0644u);
}

TEST(ConfigStoreTest, FileModeIsKeptAcrossRewrites) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  // A private file must not become readable to others through a rewrite, as it would if the
  // replacement took default permissions.
  ASSERT_EQ(::chmod(disk.path.c_str(), 0600), 0);
  EXPECT_TRUE(disk.store.SetValue("Set", "XPosition", "5"));
  EXPECT_EQ(FileMode(disk.path), 0600u);
}

// The link and both folders belong to the current user, so the write follows the link and updates
// the file behind it.
TEST(ConfigStoreTest, ASymbolicLinkToTheFileStaysALink) {
  TempFolder folder;
  WriteText(folder.File("elsewhere/caldera.xml"), kEmptyFile);
  std::filesystem::create_directories(folder.File("config"));
  std::filesystem::create_symlink(folder.File("elsewhere/caldera.xml"), folder.File("config/caldera.xml"));
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "5"));
  EXPECT_TRUE(std::filesystem::is_symlink(disk.path));
  EXPECT_NE(ReadText(folder.File("elsewhere/caldera.xml")).find("XPosition=\"5\""), std::string::npos);
}

TEST(ConfigStoreTest, FailedWriteKeepsTheChangeInMemoryAndWritesItWithTheNextChange) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "1"));
  const std::string before = ReadText(disk.path);
  // A plain file where the folder should be: no folder, no write.
  std::filesystem::remove_all(folder.File("config"));
  // A file with the folder's name blocks both creating the folder and writing inside it.
  WriteText(folder.File("config"), "not a folder");
  EXPECT_TRUE(disk.store.SetValue("Set", "XPosition", "2"));  // attempted
  // The failure shows here, not in SetValue, which returned true because the change was accepted.
  EXPECT_FALSE(disk.store.Save());
  EXPECT_EQ(disk.store.GetInt("Set", "XPosition"), 2);
  // Clears the obstacle, so the next write can create the folder again.
  std::filesystem::remove(folder.File("config"));
  // Sets only YPosition, yet the write carries the whole document and so also delivers the
  // XPosition that failed before.
  ASSERT_TRUE(disk.store.SetValue("Set", "YPosition", "3"));
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetInt("Set", "XPosition"), 2);
  EXPECT_EQ(reread.store.GetInt("Set", "YPosition"), 3);
}

TEST(ConfigStoreTest, TextsThatXmlCannotCarryAreRefusedAndNothingIsWritten) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  // The literal is split because a hex escape takes in all hex digits that follow, and "b" is one.
  // Written together, it would be a single different character. XML 1.0 does not allow this
  // control character even in escaped form.
  EXPECT_FALSE(disk.store.SetValue("Set", "Path",
                                   std::string("a\x01"
                                               "b")));
  EXPECT_FALSE(disk.store.SetValue("Set", "Path", "\xff\xfe"));
  // An attribute name cannot contain a space or be empty, so these two keys are refused whatever
  // the value is.
  EXPECT_FALSE(disk.store.SetValue("Set", "bad key", "1"));
  EXPECT_FALSE(disk.store.SetValue("Set", "", "1"));
  EXPECT_EQ(ReadText(disk.path), kEmptyFile);
  // Markup characters and line breaks are escaped and read back unchanged.
  const std::string awkward = "<a href=\"x\">&amp;</a>\n\t'quoted' 路径";
  EXPECT_TRUE(disk.store.SetValue("Set", "Path", awkward));
  StoreOnDisk reread(folder);
  // An XML reader turns raw line breaks and tabs in an attribute into spaces. They come back
  // unchanged only if written as character references.
  EXPECT_EQ(reread.store.GetString("Set", "Path"), awkward);
}

// A value that alone passes the size bound could never be read back: taking
// it would make the reader refuse every other setting at the next start.
TEST(ConfigStoreTest, AValueLargerThanTheSizeBoundIsRefusedSoTheFileStaysReadable) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "7"));
  const std::string before = ReadText(disk.path);
  // The value alone is as long as the bound, so with the markup around it the file would pass it.
  EXPECT_FALSE(disk.store.SetValue("MusicSet", "MusicPath", std::string(kMaxSettingsFileBytes, 'a')));
  // A refused value must not stay in memory either, or the next accepted change would try to write
  // it.
  EXPECT_EQ(disk.store.GetString("MusicSet", "MusicPath"), "");
  EXPECT_EQ(ReadText(disk.path), before);
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetInt("Set", "XPosition"), 7);
}

// Indentation grows a compact file: one just under the bound must still be
// written (its init texts, its changes) and read back at the next start.
TEST(ConfigStoreTest, ACompactFileJustUnderTheSizeBoundIsStillWrittenAndReadBack) {
  // Builds a file with many tiny elements, the shape that grows most when printed one element to a
  // line. "<S0/>" takes 5 bytes, and the line break with two blanks of indentation makes it 8.
  TempFolder folder;
  std::string compact = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera><Set XPosition=\"7\"/>";
  // Stops within 64 bytes of the bound, which leaves room for the last short element and the
  // closing tag. The assertion below confirms it.
  for (int i = 0; compact.size() < kMaxSettingsFileBytes - 64; ++i) compact += "<S" + std::to_string(i) + "/>";
  compact += "</Caldera>\n";
  ASSERT_LE(compact.size(), kMaxSettingsFileBytes);
  WriteText(folder.File("config/caldera.xml"), compact);
  {
    StoreOnDisk disk(folder);
    ASSERT_EQ(disk.store.GetInt("Set", "XPosition"), 7);
    EXPECT_TRUE(disk.store.SetValue("Set", "YPosition", "9"));
    // SetValue alone would return true even after a failed write, so Save is asked too.
    EXPECT_TRUE(disk.store.Save());
  }
  EXPECT_NE(ReadText(folder.File("config/caldera.xml")).find("YPosition=\"9\""), std::string::npos);
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetInt("Set", "XPosition"), 7);
  EXPECT_EQ(reread.store.GetInt("Set", "YPosition"), 9);
  // A copy here would mean that a store had taken the file for unreadable.
  EXPECT_FALSE(Exists(folder.File("config/caldera.xml.broken")));
}

// The text is a fragment that the test places in the middle of a file path.
struct UnstorableCase {
  const char* name;
  std::string text;
};

void PrintTo(const UnstorableCase& row, std::ostream* out) { *out << row.name; }

class UnstorableTextTest : public ::testing::TestWithParam<UnstorableCase> {};

// Each of these passes a loose UTF-8 check, yet the XML reader refuses a file
// holding it: written, it would make every stored setting unreadable.
TEST_P(UnstorableTextTest, IsRefusedAndTheFileStaysReadable) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "7"));
  const std::string before = ReadText(disk.path);
  // Ordinary text surrounds the fragment, so the check has to examine the whole value and not just
  // its start or end.
  EXPECT_FALSE(disk.store.SetValue("MusicSet", "MusicPath", "/home/a" + GetParam().text + ".wav"));
  // The refusal must leave the file byte for byte as it was, including the setting stored earlier.
  EXPECT_EQ(ReadText(disk.path), before);
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetInt("Set", "XPosition"), 7);
}

// The rows cover code points that XML forbids, encodings longer than needed, values beyond the
// Unicode range and a character that is cut off. The cut-off one is followed by ".wav" in the
// test, so the missing bytes must be noticed in mid-text, not only at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnstorableTextTest,
    ::testing::Values(UnstorableCase{"NonCharacterFFFE", "\xef\xbf\xbe"},
                      UnstorableCase{"NonCharacterFFFF", "\xef\xbf\xbf"}, UnstorableCase{"Surrogate", "\xed\xa0\x80"},
                      UnstorableCase{"OverlongNul", "\xc0\x80"}, UnstorableCase{"OverlongSlash", "\xc0\xaf"},
                      UnstorableCase{"AboveUnicode", "\xf4\x90\x80\x80"},
                      UnstorableCase{"FiveByteLead", "\xf8\x88\x80\x80\x80"}, UnstorableCase{"Truncated", "\xe8\xb7"}),
    [](const auto& info) { return std::string(info.param.name); });

// All three stores open before the first change, so their copies start out equal and then fall
// behind one another.
TEST(ConfigStoreTest, ThreeOwnersKeepEachOthersChanges) {
  TempFolder folder;
  StoreOnDisk mainWindow(folder);
  StoreOnDisk floatWindow(folder);
  StoreOnDisk notice(folder);
  ASSERT_TRUE(mainWindow.store.SetValue("Set", "FloatWindow", "true"));
  ASSERT_TRUE(floatWindow.store.SetValue("Set", "XPosition", "300"));
  ASSERT_TRUE(notice.store.SetValue("Notice", "Show", "false"));
  // This store has not seen the changes of the other two. Writing its own copy as it stands would
  // drop them, so SetValue has to take in the file's current content first.
  ASSERT_TRUE(mainWindow.store.SetValue("TempSet", "MostTemp", "85"));
  ASSERT_TRUE(floatWindow.store.SetValue("Set", "YPosition", "40"));
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetString("Set", "FloatWindow"), "true");
  EXPECT_EQ(reread.store.GetString("Set", "XPosition"), "300");
  EXPECT_EQ(reread.store.GetString("Set", "YPosition"), "40");
  EXPECT_EQ(reread.store.GetString("Notice", "Show"), "false");
  EXPECT_EQ(reread.store.GetString("TempSet", "MostTemp"), "85");
  // An owner that sets what another already wrote finds nothing to write.
  EXPECT_FALSE(mainWindow.store.SetValue("Notice", "Show", "false"));
}

// An owner whose copy predates another owner's change must not take the value
// for absent and write the init text over it.
TEST(ConfigStoreTest, OrInitReadersKeepWhatAnotherOwnerWroteMeanwhile) {
  TempFolder folder;
  // Opened before the changes below, so its own copy has none of the three values.
  StoreOnDisk mainWindow(folder);
  StoreOnDisk floatWindow(folder);
  ASSERT_TRUE(mainWindow.store.SetValue("Set", "XPosition", "300"));
  ASSERT_TRUE(mainWindow.store.SetValue("Set", "FloatWindow", "false"));
  ASSERT_TRUE(mainWindow.store.SetValue("MusicSet", "MusicPath", "/home/a.wav"));
  // Must return the 300 on disk. Judged by its own copy the value is absent, and the reader would
  // return 0 and write that.
  EXPECT_EQ(floatWindow.store.GetIntOrInit("Set", "XPosition"), 300);
  EXPECT_FALSE(floatWindow.store.GetBoolOrInit("Set", "FloatWindow"));
  EXPECT_EQ(floatWindow.store.GetStringOrInit("MusicSet", "MusicPath"), "/home/a.wav");
  // Reads the file afresh, since correct return values alone would not show that the init texts
  // stayed out of it.
  StoreOnDisk reread(folder);
  EXPECT_EQ(reread.store.GetString("Set", "XPosition"), "300");
  EXPECT_EQ(reread.store.GetString("Set", "FloatWindow"), "false");
  EXPECT_EQ(reread.store.GetString("MusicSet", "MusicPath"), "/home/a.wav");
}

}  // namespace
}  // namespace caldera
