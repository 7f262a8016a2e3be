/*
 * Checks the text FormatConsoleReadings makes from records filled by hand, without hardware. Apart
 * from the test for the time before discovery, each one marks discovery as done and then sets
 * values, along with the valid flags that let temperatures show. Most compare the whole text,
 * which fixes labels, order and line ends; the last two look only for the part they are about.
 */
#include "app/console_readings.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct ConsoleReadingsTest : ::testing::Test {
  SensorRecords records;
  RunState run;
  void Discovered() { run.discoveryDone = true; }
  // Cores are numbered in the order they are added, from #1.
  void AddCore(float current) {
    records.cores.push_back(std::make_unique<CoreRecord>());
    records.cores.back()->current = current;
  }
};

TEST_F(ConsoleReadingsTest, SaysReadingsAreComingBeforeDiscovery) {
  EXPECT_EQ(FormatConsoleReadings(records, run), "正在获取...\n");
}

TEST_F(ConsoleReadingsTest, EveryKindPresentWithItsLabels) {
  Discovered();
  records.cpuName.set("Test CPU 双核");
  // 45.4 is printed as 45, without decimals.
  AddCore(45.4f);
  AddCore(0);  // a core without a reading
  records.cores[0]->usage = 12;
  records.flags.cpuValid = true;
  records.gpu.current = 52;
  records.gpuDescription.set("Test GPU");
  records.flags.gpuValid = true;
  records.disks.diskCount = 2;
  records.disks.setNames({"Disk A", "Disk B"});
  // The second disk gets no value and must still be listed by name, with the text for a missing
  // temperature.
  records.disks.current[0] = 38;
  records.flags.diskValid = true;
  records.board.current = 40;
  records.boardDescription.set("Test Board");
  records.flags.boardValid = true;
  records.flags.sensorKindCount = 4;
  records.memory.load = 58;
  EXPECT_EQ(FormatConsoleReadings(records, run),
            "CPU温度: Test CPU 双核\n"
            "  #1: 45 ℃\n"
            "  #2: 未获取到温度\n"
            "显卡温度: 52 ℃  (Test GPU)\n"
            "硬盘温度:\n"
            "  Disk A: 38 ℃\n"
            "  Disk B: 未获取到温度\n"
            "主板温度: 40 ℃  (Test Board)\n"
            "CPU使用: 12 %\n"
            "内存使用: 58 %\n");
}

TEST_F(ConsoleReadingsTest, KindsNotFoundAreLeftOutAndNothingFoundIsSaid) {
  Discovered();
  records.memory.load = 31;
  records.gpu.current = 60;  // a reading without a valid source is not shown
  EXPECT_EQ(FormatConsoleReadings(records, run), "WOW,不给力的电脑, 温度探测不出。\n内存使用: 31 %\n");
}

// Discovery counts memory and usage among the kinds it found; with no
// temperature kind the console still says nothing was found.
TEST_F(ConsoleReadingsTest, MemoryAndUsageAloneCountAsNothingFound) {
  Discovered();
  records.flags.sensorKindCount = 2;
  records.memory.load = 31;
  // rfind from position 0 can match only at the start, so a result of 0 means the text begins with
  // this line.
  EXPECT_EQ(FormatConsoleReadings(records, run).rfind("WOW,不给力的电脑, 温度探测不出。\n", 0), 0u);
}

}  // namespace
}  // namespace caldera

namespace caldera {
namespace {

TEST_F(ConsoleReadingsTest, TheInventoryFollowsTheReadingsByStableId) {
  Discovered();
  InventoryReading fan;
  fan.chip = "platform_nct6775_656";
  fan.sensor = "fan2";
  fan.type = ReadingType::kFan;
  fan.value = 712;
  fan.unit = "RPM";
  fan.chipName = "nct6798";
  records.inventory.set({{fan}});
  // The id in the line is chip and sensor joined by a slash, while chipName appears only in the
  // brackets at the end.
  const std::string text = FormatConsoleReadings(records, run);
  EXPECT_NE(text.find("inventory:\nplatform_nct6775_656/fan2\t-\t712 RPM\t[nct6798]\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace caldera
