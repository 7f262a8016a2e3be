// The chip names must be node_exporter's, character for character, so the
// two can be joined; and every node of a machine must get its own.
#include "sensors/hwmon/hwmon_chip_id.h"

#include <gtest/gtest.h>

#include "sensors/hwmon/hwmon_attribute.h"

namespace caldera {
namespace {

// One hwmon node and its expected label. An empty resolvedDevice means there is no device link;
// the label then comes from the cleaned name, or from the number if nothing is left of the name.
struct ChipCase {
  const char* resolvedDevice;
  const char* name;
  int number;
  const char* chip;
};

// The devices of the recorded machines, as the stable-id table lists them,
// and the fallbacks without a followable device link.
constexpr ChipCase kChipCases[] = {
    {"/sys/devices/pci0000:00/0000:00:18.3", "k10temp", 3, "pci0000:00_0000:00:18_3"},
    {"/sys/devices/pci0000:00/0000:00:08.1/0000:0b:00.0", "amdgpu", 1, "0000:00:08_1_0000:0b:00_0"},
    {"/sys/devices/platform/nct6775.656", "nct6798", 2, "platform_nct6775_656"},
    {"/sys/devices/platform/coretemp.1", "coretemp", 1, "platform_coretemp_1"},
    {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "nvme", 2, "nvme_nvme0"},
    {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "drivetemp", 1, "target0:0:0_0:0:0:0"},
    {"/sys/devices/pci0000:00/0000:00:14.3/ieee80211/phy0", "iwlwifi_1", 5, "ieee80211_phy0"},
    {"/sys/devices/platform/i2c_designware.0/i2c-1/1-0040/", "ina219", 7, "i2c_1_1_0040"},
    {"/sys/devices/platform/Dell-SMM.0", "dell_smm", 4, "platform_dell_smm_0"},  // lowercased
    {"", "acpitz", 0, "acpitz"},                                                 // no device link
    {"", "Thinkpad-EC\n", 0, "thinkpad_ec"},                                     // '_' trimmed at the ends
    {"", "", 9, "hwmon9"},                                                       // neither
    {"", "...", 12, "hwmon12"},                                                  // a name that cleans to nothing
};

// With a link, the label is the last two path components, cleaned and joined by '_'. For
// .../i2c-1/1-0040/ the trailing slash is ignored, the components are i2c-1 and 1-0040, and '-'
// becomes '_', giving i2c_1_1_0040. Colons survive, as in 0000:0b:00_0.
TEST(HwmonChipId, IsNodeExportersChipLabel) {
  for (const auto& c : kChipCases) {
    EXPECT_EQ(HwmonChipId(c.resolvedDevice, c.name, c.number), c.chip) << c.resolvedDevice << " " << c.name;
  }
}

// Results come back in input order, but ordinals follow the hwmon number. The two lm75 nodes share
// device and name, so number 4 keeps platform_dual_0_lm75 and number 9, though listed first, gets
// _2. The asus-ec pair differs by driver name and needs no ordinal. Without a link the label
// already is the driver name, so it is not appended again: number 2 is coretemp, number 7
// coretemp_2.
TEST(HwmonChipId, NodesSharingADeviceGetTheirDriverNameThenAnOrdinal) {
  const std::vector<HwmonNodeIdentity> nodes = {
      {"/sys/devices/platform/asus-ec.0", "asus_ec", 6},
      {"/sys/devices/platform/coretemp.0", "coretemp", 1},
      {"/sys/devices/platform/dual.0", "lm75", 9},
      {"/sys/devices/platform/asus-ec.0", "asus_wmi", 3},
      {"/sys/devices/platform/dual.0", "lm75", 4},
      {"", "coretemp", 7},  // a tree whose links cannot be followed
      {"", "coretemp", 2},
  };
  EXPECT_EQ(
      AssignHwmonChipIds(nodes),
      (std::vector<std::string>{"platform_asus_ec_0_asus_ec", "platform_coretemp_0", "platform_dual_0_lm75_2",
                                "platform_asus_ec_0_asus_wmi", "platform_dual_0_lm75", "coretemp_2", "coretemp"}));
}

TEST(HwmonAttribute, NamesTheInputsAndTheirProperties) {
  // Flattens the result to "sensor:property", with "-" for a rejected file name, so that both
  // outcomes compare as strings.
  const auto parse = [](const char* file) {
    const auto a = ParseHwmonAttributeName(file);
    return a ? a->sensor() + ":" + a->property : std::string("-");
  };
  EXPECT_EQ(parse("temp12_input"), "temp12:input");
  EXPECT_EQ(parse("in0_input"), "in0:input");
  EXPECT_EQ(parse("fan3_min"), "fan3:min");
  EXPECT_EQ(parse("power1_input"), "power1:input");
  EXPECT_EQ(parse("curr2_crit"), "curr2:crit");
  // The property is everything after the first underscore, including further underscores.
  EXPECT_EQ(parse("temp1_max_hyst"), "temp1:max_hyst");
  // Numbering starts at 1 for temp but at 0 for in, so temp0_input is refused while in0_input
  // above is accepted. An index and a non-empty property are both required.
  for (const char* other :
       {"temp0_input", "pwm1", "name", "intrusion0_alarm", "temp_input", "temp1", "in_x_input", "uevent", "temp1_"}) {
    EXPECT_EQ(parse(other), "-") << other;
  }
}

// Temperature, voltage and current files are in thousandths, power in millionths, and fan speed is
// taken unscaled: 12072000 becomes 12.072. No range check applies here, so -128 °C passes.
TEST(HwmonAttribute, ValuesAreTakenAsTheChipGivesThem) {
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kTemp, "-62000\n"), -62.0);
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kTemp, "-128000"), -128.0);
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kTemp, "47850"), 47.85);
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kIn, "1224"), 1.224);
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kFan, "1045\n"), 1045.0);
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kPower, "12072000"), 12.072);
  EXPECT_DOUBLE_EQ(*ParseHwmonValue(ReadingType::kCurr, "1002"), 1.002);
  // The whole text must be a number, apart from a final newline; trailing text such as a unit
  // leaves no value.
  EXPECT_FALSE(ParseHwmonValue(ReadingType::kTemp, ""));
  EXPECT_FALSE(ParseHwmonValue(ReadingType::kTemp, "N/A"));
  EXPECT_FALSE(ParseHwmonValue(ReadingType::kFan, "12 rpm"));
}

}  // namespace
}  // namespace caldera
