// The sensor choices and names in the settings file: binding keys as XML
// attribute names and back, and what the next start reads.
#include "config/sensor_settings.h"

#include <gtest/gtest.h>

#include "config/apply_config.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;

// The first test checks the pure translation between binding keys and attribute names in both
// directions. The second sends choices and names through a real settings file: one store writes
// them and is destroyed, then another on the same folder reads them back. In both halves
// ApplyConfig fills the settings from the store before a SettingsWriter is built on the two.
TEST(SettingName, EveryKeyComesBackAndMakesAnXmlName) {
  struct Case {
    std::string key, encoded;
  };
  // "/" becomes ".", ":" becomes "-" and "_" is doubled; other bytes outside letters and digits
  // become "_" and two uppercase hex digits. A literal "-" or "." is therefore escaped too. In
  // "_2012" only "_20" is the escape, a space, and "12" follows as plain text.
  const Case cases[] = {
      {"pci0000:00_0000:00:18_3/temp1", "pci0000-00__0000-00-18__3.temp1"},
      {"platform_nct6775_656/fan2", "platform__nct6775__656.fan2"},
      {"hwmon@S4EWNX0R 12-34.5/temp2", "hwmon_40S4EWNX0R_2012_2D34_2E5.temp2"},
      {"ata_WD-WCC4E1234567/temp1", "ata__WD_2DWCC4E1234567.temp1"},
      {"a__5F/b", "a____5F.b"},  // an underscore before hex digits stays an underscore
      {"\xE7\xA3\x81\xE7\x9B\x98/x", "_E7_A3_81_E7_9B_98.x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(EncodeSettingName(c.key), c.encoded);
    EXPECT_EQ(DecodeSettingName(c.encoded), c.key);
  }
  // What no key encodes to is refused, not guessed.
  for (const char* broken : {"a_", "a_4", "a_4g", "a_4a", "a b", "a:b", "a/b"}) {
    // The first two stop inside an escape, "g" is no hex digit, "_4a" has a lowercase one, and the
    // last three hold characters the encoder always replaces.
    EXPECT_FALSE(DecodeSettingName(broken).has_value()) << broken;
  }
}

TEST(SensorSettings, TheNextStartReadsChoicesAndNames) {
  TempFolder folder;
  const std::string cpu = "pci0000:00_0000:00:18_3/temp3";
  const std::string disk = "hwmon@S4EWNX0R 1/temp2";
  {
    StoreOnDisk stored(folder);
    Settings settings;
    ApplyConfig(stored.store, RunState{}, settings);
    SettingsWriter writer(stored.store, settings);
    EXPECT_TRUE(StoreSourceChoice(writer, SensorPanel::kCpu, cpu));
    EXPECT_TRUE(StoreSourceChoice(writer, SensorPanel::kDisk, disk));
    EXPECT_TRUE(StoreReadingName(writer, cpu, "插槽 1"));
    EXPECT_TRUE(StoreChipName(writer, "pci0000:00_0000:00:18_3", "处理器"));
    EXPECT_TRUE(StoreSourceChoice(writer, SensorPanel::kDisk, ""));  // back to 自动
  }
  StoreOnDisk again(folder);
  Settings settings;
  ApplyConfig(again.store, RunState{}, settings);
  SettingsWriter writer(again.store, settings);
  const SensorChoices choices = ReadSensorChoices(writer);
  EXPECT_EQ(choices.SourceOf(SensorPanel::kCpu), cpu);
  // A choice cleared with an empty key reads the same as one never made, like the GPU's below.
  EXPECT_EQ(choices.SourceOf(SensorPanel::kDisk), "");
  EXPECT_EQ(choices.SourceOf(SensorPanel::kGpu), "");
  EXPECT_EQ(choices.readingNames, (std::map<std::string, std::string>{{cpu, "插槽 1"}}));
  EXPECT_EQ(choices.chipNames, (std::map<std::string, std::string>{{"pci0000:00_0000:00:18_3", "处理器"}}));
  const std::string text = ReadText(again.path);
  EXPECT_NE(text.find("SourceCpu=\"pci0000:00_0000:00:18_3/temp3\""), std::string::npos) << text;
  // A source key is an attribute's value and stays as it is; here the key is part of the
  // attribute's name, where "/" is not allowed, so it is encoded.
  EXPECT_NE(text.find("Npci0000-00__0000-00-18__3.temp3=\"插槽 1\""), std::string::npos) << text;
}

}  // namespace
}  // namespace caldera
