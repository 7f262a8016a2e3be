// The settings writer: what it writes is what the next start reads back, for
// every kind of key in the table, and a value stays in Settings when the file
// cannot take it.
#include "config/settings_writer.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

#include "config/apply_config.h"
#include "config/settings_keys.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;

// One setting carried through a save and a reload. write makes the change and returns the writer's
// own result; expectRead runs twice, on the Settings just changed and on one loaded afresh, so it
// may check only what holds in both; textInFile is a fragment of the raw XML.
struct WriteCase {
  const char* name;
  std::function<bool(SettingsWriter&)> write;
  std::function<void(const Settings&)> expectRead;
  const char* textInFile;
};

void PrintTo(const WriteCase& row, std::ostream* out) { *out << row.name; }

class SettingsWriterRoundTrip : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsWriterRoundTrip, NextStartReadsWhatWasWritten) {
  const WriteCase& row = GetParam();
  TempFolder folder;
  {
    // Store, Settings and writer go out of scope before the folder is opened again, so the second
    // read can get its values only from the file. The folder itself has to outlive both.
    StoreOnDisk disk(folder);
    Settings settings;
    ApplyConfig(disk.store, RunState{}, settings);
    SettingsWriter writer(disk.store, settings);
    EXPECT_TRUE(row.write(writer));
    row.expectRead(settings);  // in memory at once
  }
  StoreOnDisk again(folder);
  Settings next;
  ApplyConfig(again.store, RunState{}, next);
  row.expectRead(next);
  // A wrong spelling shared by writer and reader would pass both reads; only the raw text catches
  // it.
  EXPECT_NE(ReadText(again.path).find(row.textInFile), std::string::npos) << ReadText(again.path);
}

const WriteCase kWriteCases[] = {
    {"Flag", [](SettingsWriter& w) { return w.Set(&Settings::noticeShow, false); },
     [](const Settings& s) { EXPECT_FALSE(s.noticeShow); }, "Show=\"false\""},
    {"FloatSwitchOff", [](SettingsWriter& w) { return w.Set(&Settings::floatWindow, false); },
     [](const Settings& s) { EXPECT_FALSE(s.floatWindow); }, "FloatWindow=\"false\""},
    {"NegativePosition", [](SettingsWriter& w) { return w.Set(&Settings::xPosition, -40); },
     [](const Settings& s) { EXPECT_EQ(s.xPosition, -40); }, "XPosition=\"-40\""},
    {"Threshold", [](SettingsWriter& w) { return w.Set(&Settings::mostTemp, 85); },
     [](const Settings& s) { EXPECT_EQ(s.mostTemp, 85); }, "MostTemp=\"85\""},
    {"ColourKeepsKeyOpacity",
     [](SettingsWriter& w) {
       // The opacity passed in, 255, is not what comes back: 0xC8010203 is opacity 0xC8 (200) over
       // 1, 2, 3, at once and after the reload. The file fragment stops after B, so it says
       // nothing about the rest of the element.
       return w.Set(&Settings::graphicColor, ColourSetting{1, 2, 3, 255});
     },
     [](const Settings& s) { EXPECT_EQ(s.graphicColor.Argb(), 0xC8010203u); }, "<GraphicColor R=\"1\" G=\"2\" B=\"3\""},
    {"ShowInfoType", [](SettingsWriter& w) { return w.SetShowInfoType(5); },
     [](const Settings& s) { EXPECT_EQ(s.showInfoType.get(), 5); }, "ShowInfoType=\"5\""},
    {"RefreshTime", [](SettingsWriter& w) { return w.SetRefreshTime(7); },
     [](const Settings& s) { EXPECT_EQ(s.refreshTime.get(), 7); }, "RefreshTime=\"7\""},
    {"UnplayableMusicFallsBackToBuiltIn", [](SettingsWriter& w) { return w.SetMusicPath("/home/u/alarm.MP3"); },
     [](const Settings& s) {
       EXPECT_EQ(s.musicPath, "/home/u/alarm.MP3");
       EXPECT_EQ(s.alarmFilePath, "");
     },
     "MusicPath=\"/home/u/alarm.MP3\""},
};

INSTANTIATE_TEST_SUITE_P(Keys, SettingsWriterRoundTrip, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsWriter, SameTextAgainWritesNothing) {
  TempFolder folder;
  StoreOnDisk disk(folder);
  Settings settings;
  ApplyConfig(disk.store, RunState{}, settings);
  SettingsWriter writer(disk.store, settings);
  EXPECT_TRUE(writer.Set(&Settings::normalTemp, 55));
  // False here means that nothing was written, not that something failed: both Settings and the
  // file already hold 55.
  EXPECT_FALSE(writer.Set(&Settings::normalTemp, 55));
}

// A read-only file of the user's in a read-only folder is still updated, in
// place; the value is in Settings whatever the file does.
TEST(SettingsWriter, ReadOnlyFileInAReadOnlyFolderIsStillUpdated) {
  TempFolder folder;
  { StoreOnDisk create(folder); }
  // With 0555 no entry can be created or renamed in the folder, which rules out a temporary file
  // swapped in by rename. The folder keeps its search bit, so the file's own mode can still be
  // changed after it.
  const std::string path = folder.File("config/caldera.xml");
  ::chmod(folder.File("config").c_str(), 0555);
  ::chmod(path.c_str(), 0444);
  // Root passes over permission bits, and the test would then prove nothing.
  const int result = testing::RunWithoutRootOverride(folder.path(), [&] {
    StoreOnDisk disk(folder);
    Settings settings;
    ApplyConfig(disk.store, RunState{}, settings);
    SettingsWriter writer(disk.store, settings);
    const bool written = writer.Set(&Settings::usageMost, 95);
    return settings.usageMost == 95 && written ? 0 : 1;
  });
  ::chmod(folder.File("config").c_str(), 0755);
  // The folder has its write bit back before the checks, since its file cannot be removed without
  // it.
  EXPECT_EQ(result, 0);
  EXPECT_NE(ReadText(path).find("UsageMost=\"95\""), std::string::npos) << ReadText(path);
}

// The features' own settings: kept in More/<feature>, read back by the next
// start's writer, held in memory before the file is bound, and never mixed
// with the key table's sections.
TEST(SettingsWriter, FeatureSettingsLiveInTheMoreElementAndSurviveARestart) {
  TempFolder folder;
  {
    StoreOnDisk disk(folder);
    Settings settings;
    ApplyConfig(disk.store, RunState{}, settings);
    SettingsWriter writer(settings);
    EXPECT_FALSE(writer.SetMore("History", "Enabled", "false")) << "not bound yet";
    EXPECT_EQ(writer.More("History", "Enabled"), "false");
    writer.Bind(disk.store);
    EXPECT_TRUE(writer.SetMore("History", "Enabled", "false")) << "the file did not have it yet";
    EXPECT_TRUE(writer.SetMore("Metrics", "Address", "127.0.0.1:9757"));
    // An XML name may neither contain a space nor begin with a digit, so both calls are refused;
    // the exact map compared below shows that the bad key left nothing in Metrics.
    EXPECT_FALSE(writer.SetMore("Metrics", "bad key", "x"));
    EXPECT_FALSE(writer.SetMore("9Metrics", "Address", "x"));
  }
  const std::string text = ReadText(folder.File("config/caldera.xml"));
  EXPECT_NE(text.find("<History Enabled=\"false\"/>"), std::string::npos) << text;
  StoreOnDisk disk(folder);
  Settings settings;
  ApplyConfig(disk.store, RunState{}, settings);
  SettingsWriter writer(disk.store, settings);
  // The fallback is the opposite of the stored value, so "false" can only have come from the file.
  EXPECT_EQ(writer.More("History", "Enabled", "true"), "false");
  EXPECT_EQ(writer.More("History", "Missing", "fallback"), "fallback");
  EXPECT_EQ(writer.MoreOf("Metrics"), (std::map<std::string, std::string>{{"Address", "127.0.0.1:9757"}}));
  EXPECT_TRUE(writer.MoreOf("Metric").empty()) << "a feature is matched whole, not by prefix";
}

// Every field the table names can be found again, and no field has two keys.
TEST(SettingKeys, EachFieldHasOneRow) {
  // Rows are compared by address: if two named the same field, the search would return one of them
  // for both and the other would fail. A row's key may be null, hence RGB in the message.
  for (const SettingKey& row : SettingKeys()) {
    EXPECT_EQ(FindSettingKey(row.field), &row) << row.section << "/" << (row.key ? row.key : "RGB");
  }
}

}  // namespace
}  // namespace caldera
