#include <gtest/gtest.h>

#include "gpu_fixture.h"
#include "sensors/hwmon/hwmon.h"

namespace caldera {
namespace {

// The graphics readers list hwmon devices first and read a GPU's inputs
// only once they know it is awake.
TEST(HwmonListing, ListsGpuDevicesWithoutReadingInputs) {
  const SystemRoot root(test::FixtureTree("amd_desktop"));
  auto devices = ListHwmonByName(root, {"amdgpu", "radeon"});
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].deviceName, "0000:03:00.0");
  EXPECT_EQ(devices[1].deviceName, "0000:0a:00.0");
  EXPECT_TRUE(devices[0].temperatures.empty());
  ReadHwmonTemperatures(devices[1]);
  ASSERT_EQ(devices[1].temperatures.size(), 3u);
  EXPECT_EQ(devices[1].temperatures[0].label, "edge");
  EXPECT_DOUBLE_EQ(devices[1].temperatures[2].celsius, 70.0);
}

TEST(HwmonListing, FindByNameReadsOnlyTheNamedDevices) {
  const auto devices = FindHwmonByName(SystemRoot(test::FixtureTree("amd_desktop")), {"coretemp"});
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_DOUBLE_EQ(*TemperatureByLabel(devices[0], "Package id 0"), 61.0);
}

}  // namespace
}  // namespace caldera
