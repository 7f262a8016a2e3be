// The settings dialog's rules without a screen: a view that keeps the
// controls' state in maps, the real settings writer over a real file, and
// every message and write in the order they happen.
#include "ui/settings_dialog_model.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <vector>

#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "ipc/message_channel.h"
#include "model/user_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/recording_canvas.h"
#include "ui/settings_dialog_layout.h"
#include "ui/settings_dialog_painting.h"

namespace caldera {
namespace {

using caldera::testing::ReadText;
using Log = std::vector<std::string>;

// "Section/Key" -> text of one pretty-printed settings document.
std::map<std::string, std::string> Keys(const std::string& document) {
  std::map<std::string, std::string> keys;
  // Matches only self-closing elements with at least one attribute, so the root and empty sections
  // give no keys. <TempSet NormalTemp="20" MostTemp="90"/> yields TempSet/NormalTemp=20 and
  // TempSet/MostTemp=90. Values are taken as they stand in the document, without decoding
  // entities.
  const std::regex element(R"re(<(\w+)((?:\s+\w+="[^"]*")+)\s*/>)re");
  const std::regex attribute(R"re((\w+)="([^"]*)")re");
  for (std::sregex_iterator e(document.begin(), document.end(), element), end; e != end; ++e) {
    // The attributes need a named string: the inner iterator keeps positions inside it, which
    // would dangle if it were a temporary. The default-made end serves as the end mark for both
    // loops.
    const std::string section = (*e)[1], attributes = (*e)[2];
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a)
      keys[section + "/" + (*a)[1].str()] = (*a)[2];
  }
  return keys;
}

// The real files, telling which keys each write changed.
class KeyWriteLog final : public IConfigFiles {
 public:
  explicit KeyWriteLog(Log& log) : log_(log) {}
  FileContents ReadFile(const std::string& path, size_t maxBytes) const override {
    return real_.ReadFile(path, maxBytes);
  }
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) const override {
    // The store hands over a whole document, so the keys that changed are found by comparing it
    // with the previous one. A key that disappears is not logged, and the first write through this
    // object logs every key it contains.
    const auto now = Keys(bytes);
    // The map is sorted, so keys changed by a single write are logged alphabetically. A log in
    // another order, such as R, G, B, shows that they came in separate writes.
    for (const auto& [key, text] : now) {
      const auto before = last_.find(key);
      if (before == last_.end() || before->second != text) log_.push_back("write " + key + "=" + text);
    }
    // Remembered before the real write and whatever its outcome: the log tells what was asked for,
    // not what reached the disk.
    last_ = now;
    return real_.WriteFileAtomic(path, bytes);
  }
  bool KeepCopy(const std::string& path) const override { return real_.KeepCopy(path); }
  void RemoveLeftoverTemporaries(const std::string& path) const override { real_.RemoveLeftoverTemporaries(path); }
  std::unique_ptr<FileUpdateLock> LockForUpdate(const std::string& path) const override {
    return real_.LockForUpdate(path);
  }

 private:
  LinuxConfigFiles real_;
  Log& log_;
  // Mutable because the interface makes writing a const operation, yet the last document must be
  // kept between calls.
  mutable std::map<std::string, std::string> last_;
};

// Plays the screen for the model. The maps create missing entries on reading, so a control that
// was never set has empty text and is neither ticked nor enabled. Beeps, focus changes and the end
// go into the shared log, where their order against the writes can be checked.
class FakeView final : public ISettingsDialogView {
 public:
  explicit FakeView(Log& log) : log_(log) {}

  std::map<int, std::string> fields;
  std::map<int, bool> checked;
  std::map<int, bool> enabled;
  // What the colour chooser returns; empty means that the user cancelled, which is the starting
  // state.
  std::optional<ColourSetting> colourAnswer;
  // Two levels: the outer one is set once the chooser has been opened, the inner one is the colour
  // it was asked to preselect, and empty if there was none.
  std::optional<std::optional<ColourSetting>> colourOffered;
  // The path the file chooser returns; empty means cancelled.
  std::optional<std::string> fileAnswer;

  std::string FieldText(int id) override { return fields[id]; }
  bool SetFieldText(int id, const std::string& text) override {
    fields[id] = text;
    return true;
  }
  bool Checked(int id) override { return checked[id]; }
  void SetChecked(int id, bool on) override { checked[id] = on; }
  void SetEnabled(int id, bool on) override { enabled[id] = on; }
  void Beep() override { log_.push_back("beep"); }
  void Focus(int id) override { log_.push_back("focus " + std::to_string(id)); }
  void Repaint() override {}
  std::optional<ColourSetting> ChooseColour(std::optional<ColourSetting> initial) override {
    colourOffered = initial;
    return colourAnswer;
  }
  std::optional<std::string> ChooseSoundFile() override { return fileAnswer; }
  void End() override { log_.push_back("end"); }
  // A click on a box toggles it before the dialog hears of it.
  void Toggle(int id) { checked[id] = !checked[id]; }

 private:
  Log& log_;
};

class RecordingAlarm final : public IAlarmService {
 public:
  explicit RecordingAlarm(Log& log) : log_(log) {}
  void OnAlarmState(bool) override {}
  void Reset() override {}
  // The quotes make an empty path visible in the log as audition ''.
  void Audition(const std::string& path) override { log_.push_back("audition '" + path + "'"); }

 private:
  Log& log_;
};

// Gives logged messages a readable name. A number not listed here appears as digits, so an
// unexpected message still shows up in a comparison.
std::string MessageName(uint32_t number) {
  switch (number) {
    case UM_ALARM_RESET: return "UM_ALARM_RESET";
    case UM_MEMCLEAN_RESCHEDULE: return "UM_MEMCLEAN_RESCHEDULE";
    case UM_FLOAT_RECLAMP: return "UM_FLOAT_RECLAMP";
    default: return std::to_string(number);
  }
}

// One dialog over a settings file in a fresh folder. The settings are set up
// by the test before Open.
class DialogFixture {
 public:
  // The log and the path come first because the files, the view and the alarm keep a reference to
  // the log and the store needs the path. The order of the declarations below decides this.
  DialogFixture()
      : path(folder_.File("caldera.xml")),
        files(log),
        store(path, kConfigRootName, files, {}),
        writer(store, settings),
        view(log),
        alarm(log) {}

  SettingsDialogModel& Open() {
    // Building the model in place lets a test fill in the settings first. The lambdas keep a
    // pointer to this fixture, so it must stay where it is for as long as the model lives.
    model.emplace(settings, writer, view,
                  SettingsDialogPorts{
                      .sendToMainWindow = [this](uint32_t n) { log.push_back("main " + MessageName(n)); },
                      .sendToFloatWindow = [this](uint32_t n) { log.push_back("float " + MessageName(n)); },
                      .alarm = &alarm,
                      .openMoreSettings = [this] { log.push_back("open 更多设置"); },
                  });
    model->Open();
    // Whatever opening logged is dropped, so that tests compare only what their own actions cause.
    // A test about opening has to look at the view or the file instead.
    log.clear();
    return *model;
  }
  // Reads the file afresh on each call and returns a copy. Indexing that copy with a key that was
  // never written gives an empty text, which fails a comparison with a number.
  std::map<std::string, std::string> FileKeys() const { return Keys(ReadText(path)); }

 private:
  // Stands ahead of the public members because the path is made from it. Being first it is also
  // destroyed last, after everything that works on files in the folder.
  caldera::testing::TempFolder folder_;

 public:
  Log log;
  std::string path;
  KeyWriteLog files;
  ConfigStore store;
  Settings settings;
  SettingsWriter writer;
  FakeView view;
  RecordingAlarm alarm;
  // Last, so that it is destroyed before the settings, writer, view and alarm it works with. Empty
  // until Open.
  std::optional<SettingsDialogModel> model;
};

// ---- Arrows ----

struct ArrowCase {
  const char* name;
  int arrows;
  bool up;
  Settings start;
  int field;
  const char* key;  // "Section/Key" written
  // The value expected both in the field and in the file, also when the press changes nothing.
  int32_t expected;
};

// GoogleTest finds this by its name and prints the case's name on failure instead of the raw bytes
// of the struct.
void PrintTo(const ArrowCase& row, std::ostream* out) { *out << row.name; }

// Starts from the built-in settings, so a case names only the values that matter to it.
Settings With(std::function<void(Settings&)> change) {
  Settings s;
  change(s);
  return s;
}

class SettingsDialogArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(SettingsDialogArrows, StepWithinBoundsShowAndWrite) {
  const ArrowCase& row = GetParam();
  DialogFixture f;
  f.settings = row.start;
  f.Open().ArrowPressed(row.arrows, row.up);
  EXPECT_EQ(f.view.fields[row.field], std::to_string(row.expected));
  // The file is empty before the press, so this also proves that the key is written when the value
  // stays the same, as for 20 pressed down at its floor of 20.
  EXPECT_EQ(f.FileKeys()[row.key], std::to_string(row.expected));
}

// Covers each arrow at its bounds and where two thresholds meet. A value already below its floor
// is left alone and not lifted: -5 stays -5 though the arrow stops at 20, and a cleanup time of 0
// stays 0 though its floor is 1.
const ArrowCase kArrowCases[] = {
    {"NormalTempDownFrom21", kNormalTempArrows, false, With([](Settings& s) { s.normalTemp = 21; }), kNormalTempField,
     "TempSet/NormalTemp", 20},
    {"NormalTempDownAt20Stays", kNormalTempArrows, false, With([](Settings& s) { s.normalTemp = 20; }),
     kNormalTempField, "TempSet/NormalTemp", 20},
    {"NormalTempUpBelowMostStays", kNormalTempArrows, true, With([](Settings& s) {
       // One step up would give 90 and meet the warning value, so the press does nothing: arrows
       // keep the two thresholds apart.
       s.normalTemp = 89;
       s.mostTemp = 90;
     }),
     kNormalTempField, "TempSet/NormalTemp", 89},
    {"NormalTempDownSkipsPastMost", kNormalTempArrows, false, With([](Settings& s) {
       // With the thresholds already in the wrong order a press moves by two: 95 becomes 93, which
       // is still above 90.
       s.normalTemp = 95;
       s.mostTemp = 90;
     }),
     kNormalTempField, "TempSet/NormalTemp", 93},
    {"NormalTempNegativeUntouched", kNormalTempArrows, false, With([](Settings& s) { s.normalTemp = -5; }),
     kNormalTempField, "TempSet/NormalTemp", -5},
    {"MostTempUpFrom119", kMostTempArrows, true, With([](Settings& s) { s.mostTemp = 119; }), kMostTempField,
     "TempSet/MostTemp", 120},
    {"MostTempUpAt120Stays", kMostTempArrows, true, With([](Settings& s) { s.mostTemp = 120; }), kMostTempField,
     "TempSet/MostTemp", 120},
    {"MostTempDownAboveNormalStays", kMostTempArrows, false, With([](Settings& s) {
       // 61 less one would equal the normal value 60, so it stays.
       s.mostTemp = 61;
       s.normalTemp = 60;
     }),
     kMostTempField, "TempSet/MostTemp", 61},
    {"MostTempUpJumpsPastNormal", kMostTempArrows, true, With([](Settings& s) {
       // The same double step upwards: 50 becomes 52, still below 60.
       s.mostTemp = 50;
       s.normalTemp = 60;
     }),
     kMostTempField, "TempSet/MostTemp", 52},
    {"UsageNormalDownFloor20", kUsageNormalArrows, false, With([](Settings& s) { s.usageNormal = 20; }),
     kUsageNormalField, "UsageSet/UsageNormal", 20},
    {"UsageNormalUpBelowMostStays", kUsageNormalArrows, true, With([](Settings& s) {
       // The usage thresholds follow the same rule as the temperatures: 89 may not step up to 90.
       s.usageNormal = 89;
       s.usageMost = 90;
     }),
     kUsageNormalField, "UsageSet/UsageNormal", 89},
    {"UsageMostUpAt100Stays", kUsageMostArrows, true, With([](Settings& s) { s.usageMost = 100; }), kUsageMostField,
     "UsageSet/UsageMost", 100},
    {"UsageMostDownAboveNormalStays", kUsageMostArrows, false, With([](Settings& s) {
       // 71 less one would equal the normal value 70, so it stays.
       s.usageMost = 71;
       s.usageNormal = 70;
     }),
     kUsageMostField, "UsageSet/UsageMost", 71},
    {"RefreshDownFloor2", kRefreshTimeArrows, false, With([](Settings& s) { s.refreshTime = 2; }), kRefreshTimeField,
     "SecondSet/RefreshTime", 2},
    {"RefreshUpCeiling6000", kRefreshTimeArrows, true, With([](Settings& s) { s.refreshTime = 6000; }),
     kRefreshTimeField, "SecondSet/RefreshTime", 6000},
    {"RefreshUp", kRefreshTimeArrows, true, With([](Settings& s) { s.refreshTime = 3; }), kRefreshTimeField,
     "SecondSet/RefreshTime", 4},
    {"CleanupTimeDownFloor1", kMemManagerTimeArrows, false, With([](Settings& s) { s.memManagerTime = 1; }),
     kMemManagerTimeField, "FreeMemSet/MemManagerTime", 1},
    {"CleanupTimeZeroUntouched", kMemManagerTimeArrows, false, With([](Settings& s) { s.memManagerTime = 0; }),
     kMemManagerTimeField, "FreeMemSet/MemManagerTime", 0},
    {"CleanupTimeUpCeiling1000", kMemManagerTimeArrows, true, With([](Settings& s) { s.memManagerTime = 1000; }),
     kMemManagerTimeField, "FreeMemSet/MemManagerTime", 1000},
    {"CleanupPercentDownFloor40", kMemManagerPercentArrows, false, With([](Settings& s) { s.memManagerPercent = 40; }),
     kMemManagerPercentField, "FreeMemSet/MemManagerPercent", 40},
    {"CleanupPercentUpCeiling100", kMemManagerPercentArrows, true, With([](Settings& s) { s.memManagerPercent = 100; }),
     kMemManagerPercentField, "FreeMemSet/MemManagerPercent", 100},
};

// The case's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SettingsDialogArrows, ::testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDialogArrowsTest, PressReadsTypedFieldsFirst) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  // Typed without leaving the field, so the model knows these texts only if the press reads them
  // itself. With the stored 60 and 90 the arrow would have shown 61.
  f.view.fields[kMostTempField] = "70";
  f.view.fields[kNormalTempField] = "69";
  model.ArrowPressed(kNormalTempArrows, true);  // 70 would reach the typed warning value
  EXPECT_EQ(f.view.fields[kNormalTempField], "69");
  // The typed 70 is taken into the settings in memory, but as the next check shows it is not saved
  // by pressing another field's arrow.
  EXPECT_EQ(f.settings.mostTemp, 70);
  EXPECT_EQ(f.FileKeys().count("TempSet/MostTemp"), 0u);  // only the arrow's key is written
}

// ---- Leaving a field ----

struct LeaveCase {
  const char* name;
  int field;
  const char* typed;
  const char* key;
  // Expected both as the field's text after leaving it and as the text in the file.
  const char* stored;
};

void PrintTo(const LeaveCase& row, std::ostream* out) { *out << row.name; }

class SettingsDialogLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(SettingsDialogLeave, CorrectsOrderAndWritesTheField) {
  const LeaveCase& row = GetParam();
  DialogFixture f;  // 60/90 and 70/90 are the starting thresholds
  SettingsDialogModel& model = f.Open();
  f.view.fields[row.field] = row.typed;
  // Typing alone changes nothing in the model; leaving the field is what reads, corrects and
  // writes it.
  model.FieldLeft(row.field);
  EXPECT_EQ(f.view.fields[row.field], row.stored);
  EXPECT_EQ(f.FileKeys()[row.key], row.stored);
}

// Only the field being left is corrected, to one step from the other threshold: 95 against a
// warning value of 90 becomes 89, and 50 against a normal value of 60 becomes 61. Typing is freer
// than the arrows: equal thresholds, a switch time of 0 and a temperature of 150 are all kept.
const LeaveCase kLeaveCases[] = {
    {"NormalTempAboveMostBecomesOneBelow", kNormalTempField, "95", "TempSet/NormalTemp", "89"},
    {"NormalTempEqualToMostAccepted", kNormalTempField, "90", "TempSet/NormalTemp", "90"},
    {"MostTempBelowNormalBecomesOneAbove", kMostTempField, "50", "TempSet/MostTemp", "61"},
    {"UsageMostBelowNormalBecomesOneAbove", kUsageMostField, "10", "UsageSet/UsageMost", "71"},
    {"UsageNormalAboveMostBecomesOneBelow", kUsageNormalField, "99", "UsageSet/UsageNormal", "89"},
    {"SwitchTimeAbove6000Becomes6000", kRefreshTimeField, "8000", "SecondSet/RefreshTime", "6000"},
    {"SwitchTimeHasNoLowerBound", kRefreshTimeField, "0", "SecondSet/RefreshTime", "0"},
    {"TypedOutsideArrowRangeKept", kMostTempField, "150", "TempSet/MostTemp", "150"},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsDialogLeave, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Reading all fields ----

TEST(SettingsDialogFieldsTest, FirstBadFieldBeepsFocusesStoresZeroAndStops) {
  DialogFixture f;
  f.settings.memManagerTime = 30;
  SettingsDialogModel& model = f.Open();
  f.view.fields[kNormalTempField] = "55";
  // Digits followed by a letter are refused as a whole and not read as 4.
  f.view.fields[kRefreshTimeField] = "4x";
  f.view.fields[kMemManagerTimeField] = "12";
  EXPECT_FALSE(model.ReadAllFields());
  // The fields are read in a fixed order and each value is stored at once, so those before the bad
  // one keep their new values.
  EXPECT_EQ(f.settings.normalTemp, 55);
  EXPECT_EQ(f.settings.refreshTime.get(), 0);
  EXPECT_EQ(f.settings.memManagerTime, 30);  // after the bad field: not read
  // The log holds no write: reading the fields changes the settings in memory only. 1065 is the id
  // of the field with the bad text.
  EXPECT_EQ(f.log, (Log{"beep", "focus 1065"}));
}

TEST(SettingsDialogFieldsTest, NumberTexts) {
  // Outer blanks and a minus sign are accepted and the whole 32-bit range is usable. One past the
  // largest value, 2147483648, is refused and neither wraps nor clamps. Refusal is an empty
  // result, so a typed 0 can be told from bad text.
  EXPECT_EQ(ParseFieldNumber("42"), 42);
  EXPECT_EQ(ParseFieldNumber(" -7 "), -7);
  EXPECT_EQ(ParseFieldNumber("2147483647"), 2147483647);
  EXPECT_EQ(ParseFieldNumber("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseFieldNumber("2147483648"), std::nullopt);
  EXPECT_EQ(ParseFieldNumber("99999999999999999999999"), std::nullopt);
  EXPECT_EQ(ParseFieldNumber(""), std::nullopt);
  EXPECT_EQ(ParseFieldNumber("-"), std::nullopt);
  EXPECT_EQ(ParseFieldNumber("abc"), std::nullopt);
  EXPECT_EQ(ParseFieldNumber("12abc"), std::nullopt);
}

TEST(SettingsDialogFieldsTest, OpenShowsValuesTicksAndDefaultLabel) {
  DialogFixture f;
  f.settings.normalTemp = 55;
  f.settings.refreshTime = 9;
  f.settings.openVoice = false;
  f.settings.canOverTaskWindow = true;
  f.Open();
  EXPECT_EQ(f.view.fields[kNormalTempField], "55");
  EXPECT_EQ(f.view.fields[kRefreshTimeField], "9");
  // No path is set, so the field shows the label for the built-in sound. That label is display
  // text, which the model has to keep apart from a real path.
  EXPECT_EQ(f.view.fields[kAlarmFileField], kDefaultAlarmLabel);
  EXPECT_FALSE(f.view.checked[kOpenVoiceBox]);
  EXPECT_TRUE(f.view.checked[kCanOverTaskWindowBox]);
  EXPECT_TRUE(f.view.checked[kHideFloatWhenFullScreenBox]);
  // With the alarm sound off, the file field and its two buttons are disabled.
  for (int id : {kAlarmFileField, kBrowseButton, kAuditionButton}) EXPECT_FALSE(f.view.enabled[id]) << id;
  EXPECT_TRUE(f.FileKeys().empty());  // opening writes nothing
}

// ---- OK and closing ----

TEST(SettingsDialogOkTest, PastedTextInWarningUsageStoresZeroKeepsLaterFieldsAndCloses) {
  DialogFixture f;
  f.settings.refreshTime = 5;
  f.settings.memManagerTime = 30;
  SettingsDialogModel& model = f.Open();
  f.view.fields[kUsageNormalField] = "65";
  // Sits between fields that are read before it and after it, so the test shows both sides of the
  // stop.
  f.view.fields[kUsageMostField] = "abc";
  f.view.fields[kRefreshTimeField] = "8";
  f.view.fields[kMemManagerTimeField] = "12";
  model.Ok();
  // OK does not refuse bad input: it beeps and moves the focus, then still writes, sends the
  // reschedule message and ends the dialog. The last two entries are checked from the back because
  // the writes lie in between.
  EXPECT_EQ(f.log.front(), "beep");
  EXPECT_EQ(f.log[1], "focus 1038");
  EXPECT_EQ(f.log[f.log.size() - 2], "main UM_MEMCLEAN_RESCHEDULE");
  EXPECT_EQ(f.log.back(), "end");
  const auto keys = f.FileKeys();
  EXPECT_EQ(keys.at("UsageSet/UsageNormal"), "65");
  // The bad field is stored as zero and that zero is written too.
  EXPECT_EQ(keys.at("UsageSet/UsageMost"), "0");
  // The typed 8 and 12 were never read, so the earlier 5 and 30 are written again.
  EXPECT_EQ(keys.at("SecondSet/RefreshTime"), "5");
  EXPECT_EQ(keys.at("FreeMemSet/MemManagerTime"), "30");
  EXPECT_EQ(f.settings.alarmFilePath, "");  // the label is no path
  EXPECT_EQ(keys.count("MusicSet/MusicPath"), 0u);
}

TEST(SettingsDialogOkTest, WritesEveryValueInItsOrder) {
  DialogFixture f;
  // A path has to be set here: without one MusicSet/MusicPath would not be written and the list
  // would lack it.
  f.settings.alarmFilePath = "/s/a.wav";
  f.Open().Ok();
  Log writes;
  // Keeps only the writes and cuts out the key between "write " and the equals sign. In "write
  // CPUColor/R=1" the sign is at position 16, so 16 - 6 = 10 characters remain: CPUColor/R.
  for (const std::string& line : f.log)
    if (line.rfind("write ", 0) == 0) writes.push_back(line.substr(6, line.find('=') - 6));
  // The file starts empty, so each key is new and appears once: seven colours with three
  // components each, then twelve other values.
  const Log expected = {"CPUColor/R",
                        "CPUColor/G",
                        "CPUColor/B",
                        "GraphicColor/R",
                        "GraphicColor/G",
                        "GraphicColor/B",
                        "HardDiskColor/R",
                        "HardDiskColor/G",
                        "HardDiskColor/B",
                        "MotherBoardColor/R",
                        "MotherBoardColor/G",
                        "MotherBoardColor/B",
                        "UsageNormalColor/R",
                        "UsageNormalColor/G",
                        "UsageNormalColor/B",
                        "UsageMoreColor/R",
                        "UsageMoreColor/G",
                        "UsageMoreColor/B",
                        "UsageMostColor/R",
                        "UsageMostColor/G",
                        "UsageMostColor/B",
                        "TempSet/NormalTemp",
                        "TempSet/MostTemp",
                        "UsageSet/UsageNormal",
                        "UsageSet/UsageMost",
                        "SecondSet/RefreshTime",
                        "MusicSet/MusicPath",
                        "MusicSet/OpenVoice",
                        "FreeMemSet/MemManagerPercent",
                        "FreeMemSet/MemManagerTime",
                        "FreeMemSet/MemManagerType",
                        "FreeMemSet/OpenMemManager",
                        "FreeMemSet/FreeClipboard"};
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(f.FileKeys().at("MusicSet/MusicPath"), "/s/a.wav");
  EXPECT_EQ(f.log.back(), "end");
}

TEST(SettingsDialogOkTest, RestoreDefaultsThenCloseLeavesTheFile) {
  DialogFixture f;
  // These go through the writer, so the file and the settings in memory agree before the dialog
  // opens.
  f.writer.Set(&Settings::normalTemp, 45);
  f.writer.Set(&Settings::cpuColor, ColourSetting{1, 2, 3});
  f.writer.Set(&Settings::openMemManager, true);
  f.writer.SetMusicPath("/sounds/a.wav");
  // The whole text is kept, so that a rewrite which changes as little as the layout would show
  // too.
  const std::string before = ReadText(f.path);
  SettingsDialogModel& model = f.Open();
  model.RestoreDefaults();
  model.Close();
  EXPECT_EQ(ReadText(f.path), before);
  // No write appears: restoring changes the settings in memory and the controls, and closing,
  // unlike OK, does not save them. The reschedule message is sent before the dialog ends.
  EXPECT_EQ(f.log, (Log{"main UM_MEMCLEAN_RESCHEDULE", "end"}));
  // A fresh Settings supplies the expected colour, so the test does not repeat the default.
  const Settings builtIn;
  EXPECT_EQ(f.settings.normalTemp, 60);
  EXPECT_EQ(f.settings.cpuColor.Argb(), builtIn.cpuColor.Argb());
  EXPECT_FALSE(f.settings.openMemManager);
  EXPECT_EQ(f.settings.alarmFilePath, "");
  EXPECT_EQ(f.view.fields[kNormalTempField], "60");
  EXPECT_EQ(f.view.fields[kAlarmFileField], kDefaultAlarmLabel);
  // The restored settings have cleanup switched off, and the controls that depend on it follow.
  EXPECT_FALSE(f.view.enabled[kMemManagerTimeField]);
  EXPECT_TRUE(f.view.checked[kHideFloatWhenFullScreenBox]);
}

// ---- Colours ----

TEST(SettingsDialogColourTest, UsageColourIsOpaqueAndWrittenAsThreeComponents) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  // The chooser answers with an opacity of 0, which must not make the colour invisible.
  f.view.colourAnswer = ColourSetting{10, 20, 30, 0};
  model.ColourButtonClicked(kUsageMoreColourButton);
  // 10, 20 and 30 are 0A, 14 and 1E in hexadecimal, with the opacity forced to FF.
  EXPECT_EQ(f.settings.usageMoreColor.Argb(), 0xFF0A141Eu);
  // The dialog keeps its own copies of the usage colours and paints from them, so they have to
  // change together with the settings.
  EXPECT_EQ(model.usageColours().more.Argb(), 0xFF0A141Eu);
  // One write would have logged B before G and R, so the three components are written one at a
  // time. The opacity is not written.
  EXPECT_EQ(f.log, (Log{"write UsageMoreColor/R=10", "write UsageMoreColor/G=20", "write UsageMoreColor/B=30"}));
}

TEST(SettingsDialogColourTest, CurveColourKeepsItsKeyOpacity) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  // The answer is fully opaque, yet the curve keeps its opacity of 200: only red, green and blue
  // are taken from the chooser.
  f.view.colourAnswer = ColourSetting{1, 2, 3, 255};
  model.ColourButtonClicked(kGpuColourButton);
  EXPECT_EQ(f.settings.graphicColor.alpha, 200);
  EXPECT_EQ(f.settings.graphicColor.Rgb(), 0x010203u);
  ASSERT_TRUE(f.view.colourOffered.has_value());
  // The offer was recorded before the answer took effect, so it still shows the earlier 0, 188,
  // 255.
  EXPECT_EQ((*f.view.colourOffered)->Rgb(), 0x00BCFFu);  // the current colour preselected
}

TEST(SettingsDialogColourTest, BlackIsNotPreselectedAndCancelWritesNothing) {
  DialogFixture f;
  // Black counts as no colour to preselect, so the chooser is opened without a starting colour.
  f.settings.cpuColor = ColourSetting{0, 0, 0, 255};
  SettingsDialogModel& model = f.Open();
  model.ColourButtonClicked(kCpuColourButton);
  ASSERT_TRUE(f.view.colourOffered.has_value());
  // The chooser was opened, since the outer optional is set, but it was given nothing to
  // preselect.
  EXPECT_FALSE(f.view.colourOffered->has_value());
  // The view's answer was left empty, which is a cancelled chooser: neither a write nor a message
  // follows.
  EXPECT_TRUE(f.log.empty());
}

// ---- Alarm ----

TEST(SettingsDialogAlarmTest, SwitchEnablesItsControlsWritesAndResets) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  // The box starts ticked, so this switches the alarm sound off. The view has to change first
  // because the model reads the box when it hears of the click.
  f.view.Toggle(kOpenVoiceBox);
  model.OpenVoiceClicked();
  for (int id : {kAlarmFileField, kBrowseButton, kAuditionButton}) EXPECT_FALSE(f.view.enabled[id]) << id;
  // The setting is written before the main window is told to reset the alarm.
  EXPECT_EQ(f.log, (Log{"write MusicSet/OpenVoice=false", "main UM_ALARM_RESET"}));
  EXPECT_FALSE(f.settings.openVoice);
}

TEST(SettingsDialogAlarmTest, BrowseCancelledWithNoFileShowsTheLabelAgain) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  model.ArrowPressed(kRefreshTimeArrows, true);  // reads the label into the path
  // Drops the write made by the arrow, so that the empty log below speaks for the browse button
  // alone.
  f.log.clear();
  model.BrowseClicked();
  EXPECT_EQ(f.view.fields[kAlarmFileField], kDefaultAlarmLabel);
  // The label that had got into the path is taken out again. Cancelling neither saves it as a path
  // nor resets the alarm.
  EXPECT_EQ(f.settings.alarmFilePath, "");
  EXPECT_EQ(f.FileKeys().count("MusicSet/MusicPath"), 0u);
  EXPECT_TRUE(f.log.empty());
}

TEST(SettingsDialogAlarmTest, BrowseChosenShowsWritesAndResets) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  // The path contains characters outside ASCII and must reach the field and the file unchanged.
  f.view.fileAnswer = "/home/u/警报.wav";
  model.BrowseClicked();
  EXPECT_EQ(f.view.fields[kAlarmFileField], "/home/u/警报.wav");
  // The new path is written before the main window is told to reset the alarm.
  EXPECT_EQ(f.log, (Log{"write MusicSet/MusicPath=/home/u/警报.wav", "main UM_ALARM_RESET"}));
}

TEST(SettingsDialogAlarmTest, AuditionPlaysThePathOrTheBuiltInSound) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  model.ArrowPressed(kRefreshTimeArrows, true);  // the label is read as the path
  model.AuditionClicked();
  // Only the setting changes and the field still shows the label. The second audition therefore
  // plays what the settings hold, without reading the field again.
  f.settings.alarmFilePath = "/s/a.wav";
  model.AuditionClicked();
  EXPECT_EQ(f.log.back(), "audition '/s/a.wav'");
  // The label is recognised even when it stands in the path, and the alarm gets an empty path for
  // the built-in sound.
  EXPECT_EQ(f.log[f.log.size() - 2], "audition ''");
}

// ---- Memory cleanup ----

struct CleanupCase {
  const char* name;
  bool on;
  int32_t type;
  // Which controls are enabled: the time field with its arrows, the percent field with its arrows,
  // and the two radio buttons together with the clipboard box.
  bool timeSide, percentSide, radios;
  // True if the timed radio is ticked, false if the load radio is, and empty if neither is.
  std::optional<bool> timedTicked;
};

void PrintTo(const CleanupCase& row, std::ostream* out) { *out << row.name; }

class SettingsDialogCleanup : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(SettingsDialogCleanup, OpeningEnablesByStateAndType) {
  const CleanupCase& row = GetParam();
  DialogFixture f;
  f.settings.openMemManager = row.on;
  f.settings.memManagerType = row.type;
  // Both start unticked, so that a tick seen afterwards was set by Open.
  f.view.checked[kTimedCleanupRadio] = f.view.checked[kLoadCleanupRadio] = false;
  f.Open();
  EXPECT_EQ(f.view.enabled[kMemManagerTimeField], row.timeSide);
  EXPECT_EQ(f.view.enabled[kMemManagerTimeArrows], row.timeSide);
  EXPECT_EQ(f.view.enabled[kMemManagerPercentField], row.percentSide);
  EXPECT_EQ(f.view.enabled[kMemManagerPercentArrows], row.percentSide);
  for (int id : {kTimedCleanupRadio, kLoadCleanupRadio, kFreeClipboardBox}) EXPECT_EQ(f.view.enabled[id], row.radios);
  if (row.timedTicked) {
    EXPECT_EQ(f.view.checked[kTimedCleanupRadio], *row.timedTicked);
    EXPECT_EQ(f.view.checked[kLoadCleanupRadio], !*row.timedTicked);
  } else {
    // Open must not guess a choice when cleanup is off or the type is unknown.
    EXPECT_FALSE(f.view.checked[kTimedCleanupRadio] || f.view.checked[kLoadCleanupRadio]);
  }
}

// Type 1 enables the time side and type 2 the percent side. An unknown type such as 7 disables all
// these controls even though cleanup is on, the same picture as when it is off.
const CleanupCase kCleanupCases[] = {
    {.name = "Off",
     .on = false,
     .type = 1,
     .timeSide = false,
     .percentSide = false,
     .radios = false,
     .timedTicked = std::nullopt},
    {.name = "Timed",
     .on = true,
     .type = 1,
     .timeSide = true,
     .percentSide = false,
     .radios = true,
     .timedTicked = true},
    {.name = "AtLoad",
     .on = true,
     .type = 2,
     .timeSide = false,
     .percentSide = true,
     .radios = true,
     .timedTicked = false},
    {.name = "UnknownType",
     .on = true,
     .type = 7,
     .timeSide = false,
     .percentSide = false,
     .radios = false,
     .timedTicked = std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsDialogCleanup, ::testing::ValuesIn(kCleanupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDialogCleanupTest, SwitchingOnWithTypeZeroChoosesTimed) {
  DialogFixture f;
  // Zero stands for neither kind of cleanup, so switching on without a correction would leave the
  // radios unticked.
  f.settings.memManagerType = 0;
  SettingsDialogModel& model = f.Open();
  f.view.Toggle(kOpenMemManagerBox);
  model.OpenMemManagerClicked();
  EXPECT_EQ(f.settings.memManagerType, 1);
  EXPECT_TRUE(f.view.enabled[kMemManagerTimeField]);
  EXPECT_TRUE(f.view.checked[kTimedCleanupRadio]);
  // Only the switch is written. The type that was corrected to 1 stays in memory until something
  // else writes it.
  EXPECT_EQ(f.log, (Log{"write FreeMemSet/OpenMemManager=true"}));
}

TEST(SettingsDialogCleanupTest, RadiosAndClipboardBoxWriteAtOnce) {
  DialogFixture f;
  f.settings.openMemManager = true;
  SettingsDialogModel& model = f.Open();
  // The test does not touch the radio in the view, so the tick checked below was set by the model.
  // The two sides swap: percent is enabled and time disabled.
  model.LoadCleanupClicked();
  EXPECT_TRUE(f.view.enabled[kMemManagerPercentField]);
  EXPECT_FALSE(f.view.enabled[kMemManagerTimeField]);
  EXPECT_TRUE(f.view.checked[kLoadCleanupRadio]);
  model.TimedCleanupClicked();
  f.view.Toggle(kFreeClipboardBox);
  model.FreeClipboardClicked();
  // Each click writes its own key at once, without waiting for OK, and sends no message.
  EXPECT_EQ(f.log, (Log{"write FreeMemSet/MemManagerType=2", "write FreeMemSet/MemManagerType=1",
                        "write FreeMemSet/FreeClipboard=true"}));
}

// ---- Floating-window options ----

TEST(SettingsDialogFloatTest, BoxesWriteAndTheDragOptionReclampsTheFloatingWindow) {
  DialogFixture f;
  SettingsDialogModel& model = f.Open();
  f.view.Toggle(kCanOverTaskWindowBox);
  model.CanOverTaskWindowClicked();
  f.view.Toggle(kHideFloatWhenFullScreenBox);
  model.HideFloatWhenFullScreenClicked();
  // Only the first option sends the floating window a message, after its write. The full-screen
  // option is just saved.
  EXPECT_EQ(f.log, (Log{"write FloatWindowSet/CanOverTaskWindow=true", "float UM_FLOAT_RECLAMP",
                        "write Set/HideFloatWhenFullScreen=false"}));
  EXPECT_TRUE(f.settings.canOverTaskWindow);
  EXPECT_FALSE(f.settings.hideFloatWhenFullScreen);
}

// ---- Painting ----

TEST(SettingsDialogPaintingTest, SwatchesAndScalesAtTheReferenceFont) {
  Settings s;
  // The default thresholds are 60 and 90 degrees and 70 and 90 %. The temperature scale runs from
  // x 100 to 460 with 3 pixels a degree, so 60 lies at 100 + 180 = 280 and 90 at 370.
  const SettingsDialogPicture p = PlaceSettingsDialogPicture(s, kReferenceDialogUnits);
  EXPECT_EQ(p.cpuSwatch, (PixelRect{120, 30, 150, 40}));
  EXPECT_EQ(p.boardSwatch, (PixelRect{420, 70, 450, 80}));
  EXPECT_EQ(p.tempBands[0], (PixelRect{100, 160, 280, 175}));  // 60 degrees at x 280
  EXPECT_EQ(p.tempBands[1], (PixelRect{280, 160, 370, 175}));
  EXPECT_EQ(p.tempBands[2], (PixelRect{370, 160, 460, 175}));
  // The usage scale grows upwards from y 310 with one pixel for each percent: 70 lies at 310 - 70
  // = 240 and 90 at 220. The top edge, 210, is 100 %.
  EXPECT_EQ(p.usageBands[0], (PixelRect{520, 240, 550, 310}));  // 70 % at y 240
  EXPECT_EQ(p.usageBands[1], (PixelRect{520, 220, 550, 240}));
  EXPECT_EQ(p.usageBands[2], (PixelRect{520, 210, 550, 220}));
}

TEST(SettingsDialogPaintingTest, ValuesOffTheScalesStayOnThem) {
  Settings s;
  // Both scales get a normal value above their end and a warning value below it. Values are held
  // to the scale, so 150 degrees ends at x 460, which is 120 degrees, and 120 % at y 210, which is
  // 100 %.
  s.normalTemp = 150;
  s.mostTemp = -20;
  s.usageNormal = 120;
  s.usageMost = 40;
  const SettingsDialogPicture p = PlaceSettingsDialogPicture(s, kReferenceDialogUnits);
  EXPECT_EQ(p.tempBands[0], (PixelRect{100, 160, 460, 175}));
  // The thresholds are in the wrong order, so the other two bands shrink to nothing and do not get
  // a negative size or overlap the first.
  EXPECT_EQ(p.tempBands[1].Width(), 0);
  EXPECT_EQ(p.tempBands[2].Width(), 0);
  EXPECT_EQ(p.usageBands[0], (PixelRect{520, 210, 550, 310}));  // the normal band wins, as on the other scale
  EXPECT_EQ(p.usageBands[1].Height(), 0);
  EXPECT_EQ(p.usageBands[2].Height(), 0);
}

TEST(SettingsDialogPaintingTest, PaintsSolidColoursAndTheDialogsUsageCopies) {
  Settings s;
  // The curve's own opacity of 200 must not reach its swatch, which is checked for 255 below.
  s.graphicColor = ColourSetting{0, 188, 255, 200};
  // Greys that differ from the colours in Settings, so the picture shows which of the two sources
  // was used.
  UsageColourCopies copies{{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}};
  testing::RecordingCanvas canvas;
  PaintSettingsDialog(canvas, s, copies, kReferenceDialogUnits);
  // Only the set of colours used matters here; positions are checked in the tests above.
  std::set<Argb> colours;
  for (const auto& call : canvas.calls) colours.insert(call.colour);
  EXPECT_TRUE(colours.count(MakeArgb(255, 0, 188, 255)));  // the swatch is opaque
  EXPECT_TRUE(colours.count(MakeArgb(255, 2, 2, 2)));
  EXPECT_TRUE(colours.count(kTempBandHigher));
  EXPECT_FALSE(colours.count(s.usageNormalColor.Argb()));  // the copies, not Settings
}

}  // namespace
}  // namespace caldera
