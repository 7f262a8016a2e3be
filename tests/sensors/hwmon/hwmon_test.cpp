#include "sensors/hwmon/hwmon.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

const SystemRoot kRoot(CALDERA_FIXTURES "/hwmon");

// Every device with its inputs read.
std::vector<HwmonDevice> ScanHwmon(const SystemRoot& root) {
  std::vector<HwmonDevice> devices = ListHwmon(root);
  for (auto& device : devices) ReadHwmonTemperatures(device);
  return devices;
}

TEST(Hwmon, ScansDevicesInNumberOrderWithLabelsAndLinks) {
  const auto devices = ScanHwmon(kRoot);
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].name, "coretemp");
  ASSERT_EQ(devices[0].temperatures.size(), 3u);
  EXPECT_EQ(devices[0].temperatures[2].index, 10);  // numeric, not text order
  EXPECT_EQ(devices[0].temperatures[2].label, "Core 8");
  EXPECT_DOUBLE_EQ(devices[0].temperatures[1].celsius, 45.0);
  EXPECT_EQ(devices[1].deviceName, "nvme0");
  ASSERT_EQ(devices[1].temperatures.size(), 1u);  // the unparsable input is left out
  EXPECT_DOUBLE_EQ(*TemperatureByLabel(devices[1], "Composite"), 38.85);
  EXPECT_EQ(devices[2].number, 3);
  EXPECT_EQ(devices[2].temperatures[0].label, "");  // no trailing newline, no label
  EXPECT_DOUBLE_EQ(devices[2].temperatures[0].celsius, 27.8);
}

TEST(Hwmon, FindsByNameAndToleratesMissingTree) {
  EXPECT_EQ(FindHwmonByName(kRoot, {"nvme", "drivetemp"}).size(), 1u);
  EXPECT_TRUE(ScanHwmon(SystemRoot("/nonexistent-root")).empty());
}

TEST(Hwmon, ParsesMillidegrees) {
  EXPECT_EQ(ParseMillidegrees("-5500\n"), -5.5);
  EXPECT_EQ(ParseMillidegrees(""), std::nullopt);
  EXPECT_EQ(ParseMillidegrees("12a"), std::nullopt);
}

// A placeholder or a hostile value is no reading: it would otherwise reach the
// records as 9.2e15 °C or -273.1 °C.
TEST(Hwmon, ValuesOutsideThePhysicalRangeAreNoReading) {
  EXPECT_EQ(ParseMillidegrees("9223372036854775807\n"), std::nullopt);
  EXPECT_EQ(ParseMillidegrees("-273150\n"), std::nullopt);
  EXPECT_EQ(ParseMillidegrees("200001"), std::nullopt);
  EXPECT_EQ(ParseMillidegrees("-60001"), std::nullopt);
  EXPECT_EQ(ParseMillidegrees("200000"), 200.0);
  EXPECT_EQ(ParseMillidegrees("-60000"), -60.0);
}

}  // namespace
}  // namespace caldera
