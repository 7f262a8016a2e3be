// The fans marked for the "fan stopped" alarm in More/Alarm: written through
// the settings writer, read back by the next start, unmarked for good.
#include "config/alarm_fan_settings.h"

#include <gtest/gtest.h>

#include "config/apply_config.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;

const std::string kBoardFan = "platform_nct6775_656/fan2";
const std::string kCardFan = "pci0000:00_0000:00:01_0_0000:01:00_0/fan1";
const std::string kSerialFan = "hwmon@WD 1/fan1";  // a key bound to a serial, with a blank

TEST(AlarmFanSettings, TheNextStartReadsTheMarksAndAnUnmarkedFanStaysUnmarked) {
  TempFolder folder;
  {
    StoreOnDisk stored(folder);
    Settings settings;
    ApplyConfig(stored.store, RunState{}, settings);
    SettingsWriter writer(stored.store, settings);
    EXPECT_TRUE(MarkedFansOf(settings).empty()) << "no fan is marked by default";
    EXPECT_TRUE(StoreFanMark(writer, kBoardFan, true));
    EXPECT_TRUE(StoreFanMark(writer, kCardFan, true));
    EXPECT_TRUE(StoreFanMark(writer, kSerialFan, true));
    EXPECT_TRUE(StoreFanMark(writer, kCardFan, false));
    EXPECT_EQ(MarkedFansOf(settings), (std::set<std::string>{kBoardFan, kSerialFan})) << "seen at once, unbound too";
  }
  StoreOnDisk again(folder);
  Settings settings;
  ApplyConfig(again.store, RunState{}, settings);
  SettingsWriter writer(again.store, settings);
  EXPECT_EQ(MarkedFansOf(settings), (std::set<std::string>{kBoardFan, kSerialFan}));
  const std::string text = ReadText(again.path);
  EXPECT_NE(text.find("StopFanplatform__nct6775__656.fan2=\"true\""), std::string::npos) << text;
  EXPECT_NE(text.find("0000-01-00__0.fan1=\"false\""), std::string::npos) << text;
}

// What the settings file may hold besides marks: other alarm keys, a hand-
// edited value that is not "true", a name no key encodes to.
TEST(AlarmFanSettings, OnlyATrueMarkOfADecodableKeyCounts) {
  Settings settings;
  settings.more["Alarm/HoldSeconds"] = "4";
  settings.more["Alarm/StopFanplatform__nct6775__656.fan1"] = "1";
  settings.more["Alarm/StopFanplatform__nct6775__656.fan2"] = "true";
  settings.more["Alarm/StopFana_4g"] = "true";
  settings.more["Alarm/StopFan"] = "true";
  settings.more["Sensors/StopFanplatform__nct6775__656.fan3"] = "true";
  EXPECT_EQ(MarkedFansOf(settings), (std::set<std::string>{kBoardFan}));
}

}  // namespace
}  // namespace caldera
