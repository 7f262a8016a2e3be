// Start-up application of the settings: init texts written on a first start,
// the Applied rules of each key, and the command-line effects on the switches.
#include "config/apply_config.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config_test_support.h"
#include "model/rotation_bounds.h"

namespace caldera {
namespace {

using testing::Exists;
using testing::Fixture;
using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;
using testing::WriteText;

// The elements are pasted in unescaped, so callers pass well-formed XML. The tests for damaged
// files write their own text instead.
std::string FileWith(const std::string& elements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>" + elements + "</Caldera>\n";
}

// Applies a settings file (empty text: no file at all) and returns the record.
struct Applied {
  // The file has to be in place before the store is opened on the folder, and ApplyConfig runs
  // last because it reads through that store. The body ends with settings filled and the file in
  // the state a start leaves behind.
  explicit Applied(const std::string& file, const RunState& run = RunState{}) {
    if (!file.empty()) WriteText(folder.File("config/caldera.xml"), file);
    disk = std::make_unique<StoreOnDisk>(folder);
    ApplyConfig(disk->store, run, settings);
  }
  // Read from disk at the time of the call, so it shows what was really written, including changes
  // made after the constructor.
  std::string FileText() const { return ReadText(disk->path); }

  // Declared first and therefore destroyed last: the store is gone before its folder is.
  TempFolder folder;
  // Held by pointer because the store can be built only in the constructor body, after the file is
  // written.
  std::unique_ptr<StoreOnDisk> disk;
  Settings settings;
};

// Compares the packed colour, so a difference in one channel or in the opacity fails a single
// check. The message casts to int because uint8_t would print as a character.
void ExpectColour(const ColourSetting& actual, const ColourSetting& expected) {
  EXPECT_EQ(actual.Argb(), expected.Argb())
      << int(actual.red) << "," << int(actual.green) << "," << int(actual.blue) << " alpha " << int(actual.alpha);
}

// With no file at all, the settings must equal the built-in values and the written text must match
// the fixture exactly, which also pins the order and spacing of the attributes.
TEST(ApplyConfigTest, FirstStartWritesEveryInitTextExceptMusicPath) {
  Applied start("");
  EXPECT_EQ(start.FileText(), Fixture("first_start.xml"));
  const Settings& s = start.settings;
  const Settings builtIn;
  EXPECT_TRUE(s.noticeShow);
  EXPECT_TRUE(s.floatWindow);
  EXPECT_TRUE(s.taskWindow);
  EXPECT_EQ(s.showInfoType.get(), 63);
  EXPECT_EQ(s.refreshTime.get(), 3);
  EXPECT_EQ(s.normalTemp, 60);
  EXPECT_EQ(s.mostTemp, 90);
  EXPECT_EQ(s.usageNormal, 70);
  EXPECT_EQ(s.usageMost, 90);
  EXPECT_EQ(s.memManagerType, 1);
  EXPECT_EQ(s.memManagerTime, 30);
  EXPECT_EQ(s.memManagerPercent, 80);
  EXPECT_FALSE(s.openMemManager);
  EXPECT_FALSE(s.freeClipboard);
  EXPECT_FALSE(s.floatLock);
  EXPECT_FALSE(s.canOverTaskWindow);
  EXPECT_TRUE(s.floatBackground);
  EXPECT_TRUE(s.openVoice);
  // The music path has no init text, so it stays empty, and so does the alarm file derived from
  // it.
  EXPECT_EQ(s.musicPath, "");
  EXPECT_EQ(s.alarmFilePath, "");
  ExpectColour(s.cpuColor, builtIn.cpuColor);
  ExpectColour(s.usageMostColor, builtIn.usageMostColor);
}

// Two starts are needed to show both halves of the rule: without a file the switches get no init
// text, and with both stored as true they still come out false, which proves the stored values
// were not consulted.
TEST(ApplyConfigTest, HiddenModeLeavesBothWindowSwitchesUnreadAndUnwritten) {
  RunState run;
  run.hiddenMode = true;
  Applied start("", run);
  EXPECT_EQ(start.FileText(), Fixture("first_start_hidden.xml"));
  EXPECT_FALSE(start.settings.floatWindow);
  EXPECT_FALSE(start.settings.taskWindow);

  Applied stored(FileWith("<Set FloatWindow=\"true\" TaskWindow=\"true\"/>"), run);
  EXPECT_FALSE(stored.settings.floatWindow);
  EXPECT_FALSE(stored.settings.taskWindow);
}

// The command line overrides the floating window for this run without touching the file, while the
// task window keeps following its stored switch.
TEST(ApplyConfigTest, ShowFloatWindowFromCommandLineForcesOnlyTheFloatingWindow) {
  RunState run;
  run.floatFromCommandLine = true;
  Applied stored(FileWith("<Set FloatWindow=\"false\" TaskWindow=\"false\"/>"), run);
  EXPECT_TRUE(stored.settings.floatWindow);
  EXPECT_FALSE(stored.settings.taskWindow);
  EXPECT_NE(stored.FileText().find("FloatWindow=\"false\""), std::string::npos) << "the stored switch stays";

  // A key receives its init text when it is read. The forced switch is skipped, so it stays absent
  // from a new file, while TaskWindow is read and gets its "true".
  Applied fresh("", run);
  EXPECT_EQ(fresh.FileText().find("FloatWindow="), std::string::npos) << "not read, so not initialised";
  EXPECT_NE(fresh.FileText().find("TaskWindow=\"true\""), std::string::npos);
}

// One stored colour and the result expected from it. A red of -1 is a marker for the whole row:
// green and blue are then not looked at.
struct ColourCase {
  const char* stored;    // R, G, B attributes
  int red, green, blue;  // -1: the built-in colour stays
};

// GoogleTest finds this by argument-dependent lookup and prints the stored attributes in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const ColourCase& row, std::ostream* out) { *out << '"' << row.stored << '"'; }

class ColourRuleTest : public ::testing::TestWithParam<ColourCase> {};

// The same attributes are written under all seven colour sections at once, so a section that
// misses the rule, or lands in another's field, is named by the trace. Opacity is not stored in
// these elements; it comes from the key.
TEST_P(ColourRuleTest, AppliedToEveryColourKeyWithItsFixedOpacity) {
  // The pointer to member lets one loop check every field against both the parsed colour and the
  // built-in one.
  struct Key {
    const char* section;
    ColourSetting Settings::*field;
    uint8_t alpha;
  };
  const Key keys[] = {{"CPUColor", &Settings::cpuColor, 255},
                      {"GraphicColor", &Settings::graphicColor, 200},
                      {"HardDiskColor", &Settings::hardDiskColor, 150},
                      {"MotherBoardColor", &Settings::motherBoardColor, 120},
                      {"UsageNormalColor", &Settings::usageNormalColor, 255},
                      {"UsageMoreColor", &Settings::usageMoreColor, 255},
                      {"UsageMostColor", &Settings::usageMostColor, 255}};
  std::string elements;
  // For the first row this yields <CPUColor R="10" G="20" B="30"/> and six more elements like it.
  for (const Key& key : keys) elements += std::string("<") + key.section + " " + GetParam().stored + "/>";
  Applied applied(FileWith(elements));
  const Settings builtIn;
  for (const Key& key : keys) {
    SCOPED_TRACE(key.section);
    const ColourSetting& actual = applied.settings.*key.field;
    if (GetParam().red < 0) {
      ExpectColour(actual, builtIn.*key.field);
    } else {
      ExpectColour(actual, ColourSetting{uint8_t(GetParam().red), uint8_t(GetParam().green), uint8_t(GetParam().blue),
                                         key.alpha});
    }
    // Checked in both branches, so a built-in colour that stays must carry the key's fixed opacity
    // as well.
    EXPECT_EQ(actual.alpha, key.alpha);
  }
}

// Stored numbers are narrowed to a byte: 300 becomes 300 - 256 = 44, and -1 becomes 255. The
// decision to keep the built-in colour looks at the numbers before that: -1, 0, 0 has nothing
// above 0 and is dropped, while -1, 10, 0 is taken as 255, 10, 0. Text without leading digits
// counts as 0, and "7px" as 7, so the last row gives 0, 0, 7.
INSTANTIATE_TEST_SUITE_P(Components, ColourRuleTest,
                         ::testing::Values(ColourCase{"R=\"10\" G=\"20\" B=\"30\"", 10, 20, 30},
                                           ColourCase{"R=\"0\" G=\"0\" B=\"0\"", -1, 0, 0},
                                           ColourCase{"R=\"300\" G=\"0\" B=\"0\"", 44, 0, 0},
                                           ColourCase{"R=\"-1\" G=\"10\" B=\"0\"", 255, 10, 0},
                                           ColourCase{"R=\"-1\" G=\"0\" B=\"0\"", -1, 0, 0},
                                           ColourCase{"R=\"0\" G=\"0\" B=\"1\"", 0, 0, 1},
                                           ColourCase{"R=\"red\" G=\"\" B=\"7px\"", 0, 0, 7}));

// Stored elements followed by the five values expected after them. Keys a row leaves out must come
// back as the built-ins 63, 3, 60, 90 and 30.
struct NumberCase {
  const char* elements;
  int showInfoType, refreshTime, normalTemp, mostTemp, memManagerTime;
};

void PrintTo(const NumberCase& row, std::ostream* out) { *out << '"' << row.elements << '"'; }

class NumberRuleTest : public ::testing::TestWithParam<NumberCase> {};

// All five values are checked for every row, so a key that disturbs one of the others is noticed
// too.
TEST_P(NumberRuleTest, SubstitutesAndPositiveOnlyRules) {
  Applied applied(FileWith(GetParam().elements));
  EXPECT_EQ(applied.settings.showInfoType.get(), GetParam().showInfoType);
  EXPECT_EQ(applied.settings.refreshTime.get(), GetParam().refreshTime);
  EXPECT_EQ(applied.settings.normalTemp, GetParam().normalTemp);
  EXPECT_EQ(applied.settings.mostTemp, GetParam().mostTemp);
  EXPECT_EQ(applied.settings.memManagerTime, GetParam().memManagerTime);
}

// Two kinds of rule meet here. For ShowInfoType and RefreshTime a 0 is replaced, by 63 and 3, but
// -5 is kept as a refresh time, and 300 narrows to 44. The temperatures and the cleanup time are
// taken when above 0, so -3, "abc" and -1 leave the built-ins. "45x" reads as 45. A NormalTemp of
// 95 above a MostTemp of 90 is accepted: the two are not compared.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberRuleTest,
    ::testing::Values(NumberCase{"<ShowType ShowInfoType=\"0\"/><SecondSet RefreshTime=\"0\"/>", 63, 3, 60, 90, 30},
                      NumberCase{"<ShowType ShowInfoType=\"64\"/><SecondSet RefreshTime=\"10\"/>", 64, 10, 60, 90, 30},
                      NumberCase{"<ShowType ShowInfoType=\"300\"/><SecondSet RefreshTime=\"-5\"/>", 44, -5, 60, 90, 30},
                      NumberCase{"<ShowType ShowInfoType=\"5\"/><TempSet NormalTemp=\"95\" MostTemp=\"90\"/>", 5, 3, 95,
                                 90, 30},
                      NumberCase{"<TempSet NormalTemp=\"-3\" MostTemp=\"abc\"/><FreeMemSet MemManagerTime=\"-1\"/>", 63,
                                 3, 60, 90, 30},
                      NumberCase{"<TempSet NormalTemp=\"45x\"/><FreeMemSet MemManagerTime=\"2\"/>", 63, 3, 45, 90, 2}));

// Four distinct stored values, so a key read into another key's field, or
// applied by another key's rule, shows.
struct ThresholdCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters,
  // digits and underscores.
  const char* name;
  const char* usageSet;    // attributes of UsageSet
  const char* freeMemSet;  // attributes of FreeMemSet
  // The values expected in the settings, not the stored ones; they differ where a stored number is
  // refused or missing.
  int usageNormal, usageMost, memManagerType, memManagerPercent;
};

void PrintTo(const ThresholdCase& row, std::ostream* out) { *out << row.name; }

class ThresholdRuleTest : public ::testing::TestWithParam<ThresholdCase> {};

// Both elements go into one file, and the four keys are then checked apart from each other, since
// one may be stored while its neighbour is absent.
TEST_P(ThresholdRuleTest, UsageAndMemoryCleanupValuesAreTakenWhenAbove0) {
  const ThresholdCase& c = GetParam();
  Applied applied(FileWith(std::string("<UsageSet ") + c.usageSet + "/><FreeMemSet " + c.freeMemSet + "/>"));
  EXPECT_EQ(applied.settings.usageNormal, c.usageNormal);
  EXPECT_EQ(applied.settings.usageMost, c.usageMost);
  EXPECT_EQ(applied.settings.memManagerType, c.memManagerType);
  EXPECT_EQ(applied.settings.memManagerPercent, c.memManagerPercent);
}

// The second row shows that being above 0 is the whole condition: a usage limit of 95 over one of
// 5, type 7 and 150 percent all pass. The third row uses 0 and negatives for the same keys and
// gets 70, 90, 1 and 80 back. The last row mixes stored and absent keys.
INSTANTIATE_TEST_SUITE_P(Values, ThresholdRuleTest,
                         ::testing::Values(ThresholdCase{.name = "Stored",
                                                         .usageSet = "UsageNormal=\"33\" UsageMost=\"77\"",
                                                         .freeMemSet = "MemManagerType=\"2\" MemManagerPercent=\"55\"",
                                                         .usageNormal = 33,
                                                         .usageMost = 77,
                                                         .memManagerType = 2,
                                                         .memManagerPercent = 55},
                                           ThresholdCase{.name = "OutsideTheDialogsRanges",
                                                         .usageSet = "UsageNormal=\"95\" UsageMost=\"5\"",
                                                         .freeMemSet = "MemManagerType=\"7\" MemManagerPercent=\"150\"",
                                                         .usageNormal = 95,
                                                         .usageMost = 5,
                                                         .memManagerType = 7,
                                                         .memManagerPercent = 150},
                                           ThresholdCase{.name = "ZeroAndBelowKeepTheBuiltIns",
                                                         .usageSet = "UsageNormal=\"0\" UsageMost=\"-4\"",
                                                         .freeMemSet = "MemManagerType=\"0\" MemManagerPercent=\"-80\"",
                                                         .usageNormal = 70,
                                                         .usageMost = 90,
                                                         .memManagerType = 1,
                                                         .memManagerPercent = 80},
                                           ThresholdCase{.name = "OnlySomeStored",
                                                         .usageSet = "UsageMost=\"60\"",
                                                         .freeMemSet = "MemManagerPercent=\"45\"",
                                                         .usageNormal = 70,
                                                         .usageMost = 60,
                                                         .memManagerType = 1,
                                                         .memManagerPercent = 45}),
                         [](const auto& info) { return std::string(info.param.name); });

// Baseline for the hidden and command-line cases: with neither in play the stored false is obeyed
// and survives in the file, and the absent TaskWindow takes its built-in true.
TEST(ApplyConfigTest, AStoredFloatWindowFalseKeepsTheFloatingWindowOffOnAPlainStart) {
  Applied stored(FileWith("<Set FloatWindow=\"false\"/>"));
  EXPECT_FALSE(stored.settings.floatWindow);
  EXPECT_TRUE(stored.settings.taskWindow);
  EXPECT_NE(stored.FileText().find("FloatWindow=\"false\""), std::string::npos);
}

// An empty alarm means the path is not used for this run, although musicPath still holds it.
struct MusicCase {
  const char* path;
  const char* alarm;
};

void PrintTo(const MusicCase& row, std::ostream* out) { *out << '"' << row.path << '"'; }

class MusicPathTest : public ::testing::TestWithParam<MusicCase> {};

// Two settings come from one key: musicPath repeats the stored text unchanged, and alarmFilePath
// is what remains after the format check. The file is read again at the end to show that a refused
// path was not erased from it.
TEST_P(MusicPathTest, Mp3AndWmaAreIgnoredForTheRunButStayInTheFile) {
  const std::string file =
      FileWith(std::string("<MusicSet MusicPath=\"") + GetParam().path + "\" OpenVoice=\"false\"/>");
  Applied applied(file);
  EXPECT_EQ(applied.settings.musicPath, GetParam().path);
  EXPECT_EQ(applied.settings.alarmFilePath, GetParam().alarm);
  EXPECT_FALSE(applied.settings.openVoice);
  EXPECT_NE(applied.FileText().find(std::string("MusicPath=\"") + GetParam().path + "\""), std::string::npos);
}

// The ending is compared without regard to case and without needing a dot, so a bare "mp3" is
// refused. "p3" is too short to match and passes, and "mp3" in the middle of a path does not
// count. The non-ASCII path must come through byte for byte.
INSTANTIATE_TEST_SUITE_P(Paths, MusicPathTest,
                         ::testing::Values(MusicCase{"/music/alarm.mp3", ""}, MusicCase{"/music/alarm.MP3", ""},
                                           MusicCase{"/music/alarm.Wma", ""}, MusicCase{"mp3", ""},
                                           MusicCase{"/music/alarm.wav", "/music/alarm.wav"},
                                           MusicCase{"/music/报警.wav", "/music/报警.wav"}, MusicCase{"p3", "p3"},
                                           MusicCase{"/music/mp3s/alarm.ogg", "/music/mp3s/alarm.ogg"}));

// "True" and "TRUE" count as true whatever their case, while "FALSE" and "no" both give false.
// Positions have no lower bound, so -40 is kept.
TEST(ApplyConfigTest, StoredFlagsAreTakenAsRead) {
  Applied applied(FileWith(
      "<Notice Show=\"FALSE\"/><Set ShowFloatWindowALL=\"false\" HideFloatWhenFullScreen=\"no\" XPosition=\"-40\" "
      "YPosition=\"900\"/><FreeMemSet FreeClipboard=\"True\" OpenMemManager=\"TRUE\"/>"
      "<FloatWindowSet Lock=\"true\" CanOverTaskWindow=\"true\" bg=\"false\"/>"));
  const Settings& s = applied.settings;
  EXPECT_FALSE(s.noticeShow);
  EXPECT_FALSE(s.showFloatWindowAll);
  EXPECT_FALSE(s.hideFloatWhenFullScreen);
  EXPECT_EQ(s.xPosition, -40);
  EXPECT_EQ(s.yPosition, 900);
  EXPECT_TRUE(s.freeClipboard);
  EXPECT_TRUE(s.openMemManager);
  EXPECT_TRUE(s.floatLock);
  EXPECT_TRUE(s.canOverTaskWindow);
  EXPECT_FALSE(s.floatBackground);
}

// The text breaks off inside an element. Its FloatWindow="false" is readable to the eye but must
// not be salvaged: the switch comes back true, the new file equals that of a first start, and the
// damaged text is kept beside it under ".broken".
TEST(ApplyConfigTest, UnreadableFileGivesBuiltInValuesAndIsRebuiltCompletely) {
  const std::string broken = "<Caldera><Set FloatWindow=\"false\"";
  Applied applied(broken);
  EXPECT_EQ(applied.FileText(), Fixture("first_start.xml"));
  EXPECT_EQ(ReadText(applied.disk->path + ".broken"), broken);
  EXPECT_EQ(applied.settings.showInfoType.get(), 63);
  EXPECT_TRUE(applied.settings.floatWindow);
}

TEST(ApplyConfigTest, FirstStartWritesItsInitTextsInOneWriteInTheirOrder) {
  TempFolder folder;
  // Declared before the store that is handed it, so it outlives the store.
  testing::CountingFiles files;
  ConfigStore store(folder.File("config/caldera.xml"), kConfigRootName, files, nullptr);
  // Opening the store may write on its own account, so the count is taken here and only
  // ApplyConfig's writes enter the difference. A write per init text would make that difference
  // far larger than 1.
  const int afterCreation = files.writes;
  Settings settings;
  ApplyConfig(store, RunState{}, settings);
  EXPECT_EQ(files.writes - afterCreation, 1);
  EXPECT_EQ(ReadText(folder.File("config/caldera.xml")), Fixture("first_start.xml"));
}

// Every broken start keeps one copy; the copies stay few, and the file is
// rebuilt every time, however many copies are already there.
TEST(ApplyConfigTest, BrokenFileCopiesStayBoundedAndTheOldestGivesWay) {
  TempFolder folder;
  const std::string path = folder.File("config/caldera.xml");
  // The first copy has no number: 0 gives ".broken", 1 gives ".broken.1", and so on.
  auto copyName = [&](int i) { return path + ".broken" + (i == 0 ? "" : "." + std::to_string(i)); };
  // Occupies all the permitted names, so the next copy has no free one and must replace something.
  for (int i = 0; i < kMaxKeptCopies; ++i) {
    WriteText(copyName(i), "old copy " + std::to_string(i));
    // The two entries are access and modification time. Ages fall by one second per copy, except
    // that copy 3 is set 500 seconds back, which makes it the oldest. Since it is neither the
    // first nor the last name, a choice made by number instead of by time would hit another copy
    // and fail.
    const struct timespec when[2] = {{2000000000 - (i == 3 ? 500 : i), 0}, {2000000000 - (i == 3 ? 500 : i), 0}};
    ::utimensat(AT_FDCWD, copyName(i).c_str(), when, 0);
  }
  const std::string broken = "<Caldera><Set FloatWindow=\"false\"";
  WriteText(path, broken);
  StoreOnDisk disk(folder);
  Settings settings;
  ApplyConfig(disk.store, RunState{}, settings);
  EXPECT_EQ(ReadText(path), Fixture("first_start.xml"));
  EXPECT_EQ(ReadText(copyName(3)), broken) << "the oldest copy gives way";
  // The remaining copies must keep their own text, which rules out renumbering or shifting them to
  // make room.
  for (int i = 0; i < kMaxKeptCopies; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(ReadText(copyName(i)), "old copy " + std::to_string(i));
  }
  // This is the first name past the limit; finding it would mean the set had grown.
  EXPECT_FALSE(Exists(copyName(kMaxKeptCopies)));
}

// The file is given an old modification time after the first start. A second start that rewrote
// it, even with identical text, would move that time, which comparing contents could not reveal.
TEST(ApplyConfigTest, SecondStartWritesNothing) {
  Applied first("");
  testing::AgeFile(first.disk->path);
  StoreOnDisk again(first.folder);
  Settings settings;
  ApplyConfig(again.store, RunState{}, settings);
  EXPECT_EQ(testing::ModifiedSeconds(again.path), 1000000000);
}

// The store in applied was opened before the other one changed the file, so a reload answered from
// what it already held would still report TaskWindow as true. Getting false shows that the file
// was read again.
TEST(ReloadWindowVisibilityTest, ReadsTheSwitchesAnotherOwnerWroteAndClearsHiddenMode) {
  RunState run;
  run.hiddenMode = true;
  Applied applied(FileWith("<Set FloatWindow=\"true\" TaskWindow=\"true\"/>"), run);
  // Makes sure hidden mode really suppressed the switches first; otherwise the checks below would
  // say little about the reload.
  ASSERT_FALSE(applied.settings.taskWindow);
  {
    // A second store on the same folder plays the other owner. The block closes it before the
    // reload begins.
    StoreOnDisk other(applied.folder);
    ASSERT_TRUE(other.store.SetValue("Set", "TaskWindow", "false"));
  }
  // run is changed by the call: hidden mode is cleared, which lets the switches be read at last.
  // The result is both returned and stored in settings, and the checks below hold the two to the
  // same values.
  const WindowVisibility shown = ReloadWindowVisibility(applied.disk->store, run, applied.settings);
  EXPECT_FALSE(run.hiddenMode);
  EXPECT_TRUE(shown.floatWindow);
  EXPECT_FALSE(shown.taskWindow);
  EXPECT_TRUE(applied.settings.floatWindow);
  EXPECT_FALSE(applied.settings.taskWindow);
}

// A hidden first start leaves both switches out of the file. Reloading reads them for the first
// time, so they get their init text then, side by side and in this order.
TEST(ReloadWindowVisibilityTest, AbsentSwitchesReceiveTheirInitText) {
  RunState run;
  run.hiddenMode = true;
  Applied applied("", run);
  const WindowVisibility shown = ReloadWindowVisibility(applied.disk->store, run, applied.settings);
  EXPECT_TRUE(shown.floatWindow);
  EXPECT_TRUE(shown.taskWindow);
  EXPECT_NE(applied.FileText().find("FloatWindow=\"true\" TaskWindow=\"true\""), std::string::npos);
}

// One stored number is fed to both functions, followed by what each must make of it.
struct BoundCase {
  int32_t stored, rotationSeconds, cleanupMinutes;
};

void PrintTo(const BoundCase& row, std::ostream* out) { *out << "stored " << row.stored; }

class RotationBoundsTest : public ::testing::TestWithParam<BoundCase> {};

// The result is used as a pause, so anything below 1 has to be raised to 1, or a loop would spin.
TEST_P(RotationBoundsTest, LoopsNeverRunWithoutPause) {
  EXPECT_EQ(RotationStepSeconds(GetParam().stored), GetParam().rotationSeconds);
  EXPECT_EQ(CleanupIntervalMinutes(GetParam().stored), GetParam().cleanupMinutes);
}

// Both functions share the lower bound 1 but not the upper one: 1001 stays 1001 as rotation
// seconds and becomes 1000 as cleanup minutes, and 6001 is cut to 6000 and 1000. The two INT32
// extremes check that the clamping does not overflow.
INSTANTIATE_TEST_SUITE_P(Values, RotationBoundsTest,
                         ::testing::Values(BoundCase{INT32_MIN, 1, 1}, BoundCase{-5, 1, 1}, BoundCase{0, 1, 1},
                                           BoundCase{1, 1, 1}, BoundCase{3, 3, 3}, BoundCase{1000, 1000, 1000},
                                           BoundCase{1001, 1001, 1000}, BoundCase{6001, 6000, 1000},
                                           BoundCase{INT32_MAX, 6000, 1000}));

// The set is a bit mask whose low six bits, together 63, are the readings. 64 and 192 have only
// higher bits and enable nothing, while 96 is 64 + 32 and counts because of the 32.
TEST(RotationBoundsTest, AnItemSetWithoutTheSixReadingsEnablesNothing) {
  EXPECT_FALSE(HasRotatingItem(0));
  EXPECT_FALSE(HasRotatingItem(64));
  EXPECT_FALSE(HasRotatingItem(192));
  EXPECT_TRUE(HasRotatingItem(1));
  EXPECT_TRUE(HasRotatingItem(63));
  EXPECT_TRUE(HasRotatingItem(96));
}

}  // namespace
}  // namespace caldera
