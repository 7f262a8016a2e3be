// The main window's tooltip texts and which tool rectangle answers a point.
#include "ui/main_window_tips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>

namespace caldera {
namespace {

// Checks the exact tooltip texts built from sensor records, and which rectangle and text a point
// of the main window gets. The text cases are rows in tables: a fill function sets up fresh
// records, a text function turns them into a string, and the result must match to the last
// character. The later tests place the panels from the records and ask for the tip at a point, so
// the flags have to be set before placing. Temperatures are stored as floats and shown as whole
// degrees, a half going to the even neighbour.
void AddCores(SensorRecords& records, std::initializer_list<float> currents) {
  for (float t : currents) {
    auto core = std::make_unique<CoreRecord>();
    core->current = t;
    records.cores.push_back(std::move(core));
  }
}

// The text function is part of the row, so one test body can serve the CPU, graphics, disk, board
// and memory tips.
struct TextCase {
  const char* name;
  std::function<void(SensorRecords&)> fill;
  std::function<std::string(const SensorRecords&)> text;
  std::string want;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TipTextTest : public ::testing::TestWithParam<TextCase> {};

// Records are built anew for each row, so nothing carries over between rows.
TEST_P(TipTextTest, ReadsExactly) {
  SensorRecords records;
  GetParam().fill(records);
  EXPECT_EQ(GetParam().text(records), GetParam().want);
}

// Rounding is pinned here: 41.4 shows as 41, 42.5 as 42 and 47.6 as 48. One line per core appears
// in the four-core row, while the other rows with temperatures share a single line.
const TextCase kCpuCases[] = {
    {"FourCoreIntelOneLinePerCore",
     [](SensorRecords& r) {
       r.cpuVendor.set("GenuineIntel");
       r.cpuName.set("Intel Core i5-4590 (4核)");
       AddCores(r, {41.4f, 42.5f, 39, 50});
     },
     CpuTipText, "Intel Core i5-4590 (4核)\n#1: 41℃\n#2: 42℃\n#3: 39℃\n#4: 50℃\n"},
    {"AmdCoresShareOneLine",
     [](SensorRecords& r) {
       // Two cores at 55 and 70 give one line reading 55, neither the higher value nor the mean of
       // 62.5.
       r.cpuVendor.set("AuthenticAMD");
       r.cpuName.set("AMD Ryzen 5");
       AddCores(r, {55, 70});
     },
     CpuTipText, "AMD Ryzen 5\n当前温度: 55℃\n"},
    {"SingleCore",
     [](SensorRecords& r) {
       // The same vendor string as the four-core row, but a lone core gets the shared wording
       // without a number.
       r.cpuVendor.set("GenuineIntel");
       r.cpuName.set("Atom");
       AddCores(r, {47.6f});
     },
     CpuTipText, "Atom\n当前温度: 48℃\n"},
    {"NoCoresNameOnly", [](SensorRecords& r) { r.cpuName.set("Unknown CPU"); }, CpuTipText, "Unknown CPU\n"},
};
INSTANTIATE_TEST_SUITE_P(Cpu, TipTextTest, ::testing::ValuesIn(kCpuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Captures its arguments by value, because the returned function runs long after this call has
// ended.
std::function<void(SensorRecords&)> Graphics(int adapters, float current) {
  return [=](SensorRecords& r) {
    r.gpuDescription.set("Radeon RX 580");
    r.gpuAdapterCount = adapters;
    r.gpu.current = current;
  };
}

// Both 0 and 150 count as no reading. What an unread temperature says depends on the adapter
// count: exactly one adapter reports that the temperature was not obtained, while zero or two give
// the remark about integrated graphics. The remark for two adapters with a reading ends without a
// line break.
const TextCase kGraphicsCases[] = {
    {"OneAdapterRead", Graphics(1, 63.4f), GraphicsTipText, "Radeon RX 580\n当前温度： 63℃\n"},
    {"OneAdapterUnread", Graphics(1, 0), GraphicsTipText, "Radeon RX 580\n未获取到温度\n"},
    {"OneAdapterOutOfRange", Graphics(1, 150), GraphicsTipText, "Radeon RX 580\n未获取到温度\n"},
    {"TwoAdaptersRead", Graphics(2, 70), GraphicsTipText,
     "Radeon RX 580\n当前温度： 70℃\n备注：独显与集显共存时系统会自动切换显卡, 温控会自动获取独显的温度"},
    {"TwoAdaptersUnread", Graphics(2, 0), GraphicsTipText, "Radeon RX 580\n备注：集成显卡不能获取温度\n"},
    {"NoAdapterUnread", Graphics(0, 0), GraphicsTipText, "Radeon RX 580\n备注：集成显卡不能获取温度\n"},
};
INSTANTIATE_TEST_SUITE_P(Graphics, TipTextTest, ::testing::ValuesIn(kGraphicsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixed present of ten hours on the steady clock, 36,000,000 ms, so that the age of a reading
// comes out the same in every run.
constexpr int64_t kNowMs = 10 * 3600 * 1000;
// Fits the time argument into the one-argument form that the table's text function has.
std::string DiskTip(const SensorRecords& records) {
  return DiskTipText(records, std::chrono::steady_clock::time_point(std::chrono::milliseconds(kNowMs)));
}

const TextCase kOtherCases[] = {
    {"DisksOneLineEachInOrder",
     [](SensorRecords& r) {
       r.disks.diskCount = 3;
       r.disks.setNames({"Samsung SSD 860", "WDC WD10EZEX", "USB Stick"});
       // A half going up this time: 35.5 shows as 36, the even neighbour.
       r.disks.current[0] = 35.5f;
       r.disks.powerOnHours[0] = 12034;
       r.disks.powerOnHoursRead[0] = true;
       // Zero means no reading, and the line then says so in place of a temperature.
       r.disks.current[1] = 0;
       r.disks.current[2] = 41;
       r.disks.powerOnHours[2] = 7;
       r.disks.powerOnHoursRead[2] = true;
     },
     DiskTip,
     "Samsung SSD 860 使用时间: 12034小时  当前温度: 36℃\nWDC WD10EZEX 未获取到温度\nUSB Stick 使用时间: 7小时  "
     "当前温度: 41℃\n"},
    // Without root the kernel's drive sensors give the temperature but no hours.
    {"DiskHoursUnreadAreLeftOut",
     [](SensorRecords& r) {
       r.disks.diskCount = 2;
       r.disks.setNames({"希捷 ST2000DM008(2000GB)", "Samsung SSD 970"});
       r.disks.current[0] = 36;
       r.disks.current[1] = 42;
       // Zero hours is a real value here; the flag on the next line is what tells it from hours
       // that were not read, as on the first disk.
       r.disks.powerOnHours[1] = 0;
       r.disks.powerOnHoursRead[1] = true;  // a new disk: zero hours read
     },
     DiskTip, "希捷 ST2000DM008(2000GB) 当前温度: 36℃\nSamsung SSD 970 使用时间: 0小时  当前温度: 42℃\n"},
    // The drivetemp input of a drive that cannot be asked whether it sleeps
    // is read once per half hour: its value says how old it is.
    {"PacedDiskReadingSaysItsAge",
     [](SensorRecords& r) {
       r.disks.diskCount = 3;
       r.disks.setNames({"希捷 ST2000DM008(2000GB)", "Samsung SSD 970", "WDC WD10EZEX"});
       r.disks.current[0] = 36;
       // The age is cut to whole minutes: 17 minutes 30 seconds shows as 17. The second disk has
       // no such time set and gets no age at all.
       r.disks.pacedReadAtMs[0] = kNowMs - (17 * 60 + 30) * 1000;
       r.disks.current[1] = 42;
       r.disks.current[2] = 33;
       // Five seconds shows as 0 minutes; the age is still given.
       r.disks.pacedReadAtMs[2] = kNowMs - 5000;
     },
     DiskTip,
     "希捷 ST2000DM008(2000GB) 当前温度: 36℃  读取于 17 分钟前\nSamsung SSD 970 当前温度: 42℃\n"
     "WDC WD10EZEX 当前温度: 33℃  读取于 0 分钟前\n"},
    {"DiskCountBeyondNamesStaysSafe",
     [](SensorRecords& r) {
       // The count exceeds the names by one. The second disk still gets its line, with an empty
       // name, which is why the expected text has a space right after the first line break.
       r.disks.diskCount = 2;
       r.disks.setNames({"Only One"});
     },
     DiskTip, "Only One 未获取到温度\n 未获取到温度\n"},
    {"NoDisks", [](SensorRecords&) {}, DiskTip, ""},
    {"Board",
     [](SensorRecords& r) {
       r.boardDescription.set("ASUS PRIME B450M");
       r.board.current = 33.2f;
     },
     BoardTipText, "ASUS PRIME B450M 主板\n当前温度: 33℃\n"},
    {"MemoryFigures",
     [](SensorRecords& r) {
       // Load, total and available memory. The used figure is derived, 15934.25 - 8401.50 =
       // 7532.75, and amounts are shown with two decimals.
       r.memory.store({47, 15934.25, 8401.5});
     },
     [](const SensorRecords& r) { return MemoryTipText(r.memory.snapshot()); },
     "当前内存使用率: 47%\n物理内存总数：15934.25 M\n可用内存总数：8401.50 M\n当前使用总数：7532.75 M\n"},
};
INSTANTIATE_TEST_SUITE_P(Others, TipTextTest, ::testing::ValuesIn(kOtherCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fills the records to capacity with long names, so a text cut short at some length would lose
// lines or the last entry.
TEST(DiskTipTest, TenDisksGiveTenLines) {
  SensorRecords records;
  records.disks.diskCount = kMaxDisks;
  std::vector<std::string> names;
  for (int i = 0; i < kMaxDisks; ++i) {
    names.push_back("A rather long disk model name number " + std::to_string(i));
    records.disks.current[i] = 30.0f + float(i);
    records.disks.powerOnHours[i] = 100000 + i;
    records.disks.powerOnHoursRead[i] = true;
  }
  records.disks.setNames(names);
  const std::string text = DiskTipText(records);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kMaxDisks);
  // The last disk has index 9, hence 100000 + 9 hours and 30 + 9 degrees.
  EXPECT_NE(text.find("number 9 使用时间: 100009小时  当前温度: 39℃\n"), std::string::npos) << text;
}

// A window with a CPU and a board panel but no temperatures stored.
class TipAtTest : public ::testing::Test {
 protected:
  TipAtTest() {
    records_.flags.cpuValid = true;
    records_.flags.boardValid = true;
    records_.cpuName.set("Test CPU");
    records_.boardDescription.set("Test Board");
    // Placed after the flags are set; earlier, neither panel would be there.
    areas_ = {PlacePanels(records_, true), main_window_layout::kLinks};
  }
  // Reads the records at the time of the call, while the places stay as the constructor computed
  // them.
  std::optional<MainWindowTip> At(PixelPoint p) { return TipAt(p, areas_, records_); }

  SensorRecords records_;
  MainWindowPlaces areas_;
};

TEST_F(TipAtTest, ButtonsAnswerWithTheirNameOverTheirRectangle) {
  struct Row {
    PixelPoint point;
    const char* text;
    PixelRect tool;
  };
  // The rescan button is compared with its placed rectangle, since it moves with the panels; the
  // others have fixed ones.
  for (const Row& row : {Row{{590, 20}, "关闭", main_window_layout::kCloseButton},
                         Row{{570, 20}, "最小化", main_window_layout::kMinimiseButton},
                         Row{{550, 20}, "设置", main_window_layout::kSettingsButton},
                         Row{{530, 20}, "软件截屏", main_window_layout::kScreenshotButton},
                         Row{{510, 20}, "声音报警开关", main_window_layout::kAlarmButton},
                         Row{{300, 70}, "重新检测硬件信息，适用于硬件变动的情况下", areas_.panels.rescanButton}}) {
    const auto tip = At(row.point);
    ASSERT_TRUE(tip) << row.text;
    EXPECT_EQ(tip->text, row.text);
    EXPECT_EQ(tip->tool, row.tool);
  }
}

TEST_F(TipAtTest, PanelsAndMemoryColumnAnswerWithReadings) {
  const auto cpu = At({20, 70});
  ASSERT_TRUE(cpu);
  // No cores were added, so the name stands alone.
  EXPECT_EQ(cpu->text, "Test CPU\n");
  EXPECT_EQ(cpu->tool, areas_.panels.Area(main_window_layout::PanelKind::kCpu));
  const auto board = At({150, 70});
  ASSERT_TRUE(board);
  // Unlike the graphics and disk tips, the board tip shows a zero reading as 0 degrees.
  EXPECT_EQ(board->text, "Test Board 主板\n当前温度: 0℃\n");
  const auto memory = At({540, 230});
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->tool, main_window_layout::kMemoryColumn);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the memory amounts open.
  EXPECT_EQ(memory->text.rfind("当前内存使用率: 0%\n", 0), 0u);
}

TEST_F(TipAtTest, AreasWithoutATipAnswerNothing) {
  // Among these are the CPU usage column, a link and the statistics button, which react to clicks
  // but have no tip. The point at x 420 would be on the board panel if all four kinds were
  // present; here the row of panels ends at 275.
  for (PixelPoint p : {PixelPoint{540, 150}, PixelPoint{40, 350}, PixelPoint{100, 110}, PixelPoint{210, 15},
                       PixelPoint{300, 200}, PixelPoint{420, 70}}) {
    EXPECT_FALSE(At(p)) << p.x << "," << p.y;
  }
}

// A panel fed by a chosen source names it, with the user's names as they are
// now; the panel's own lines stay as they were.
TEST(ChosenSourceTip, NamesTheSourceInUseAfterThePanelsLines) {
  SensorRecords records;
  records.boardDescription.set("华硕 P8Z77");
  records.board.current = 47;
  // Being listed in the inventory is not enough: until the board is given a choice, the source
  // line stays empty and the tip is unchanged.
  InventoryReading acpi;
  acpi.chip = "acpitz";
  acpi.sensor = "temp1";
  acpi.chipName = "acpitz";
  acpi.source = "hwmon";
  acpi.value = 47;
  records.inventory.set({{acpi}});
  const std::string own = "华硕 P8Z77 主板\n当前温度: 47℃\n";
  EXPECT_EQ(BoardTipText(records) + ChosenSourceTipLine(records, SensorPanel::kBoard), own);

  SensorChoices choices;
  // The key is the chip and the sensor joined by a slash, matching the reading built above.
  choices.source[std::size_t(SensorPanel::kBoard)] = "acpitz/temp1";
  records.choices.set(choices);
  // Storing the choices and applying the picked reading are separate steps. The source line is
  // expected once both are done, and the CPU panel, which has no choice, still gets an empty one.
  records.choices.Apply(SensorPanel::kBoard, PickChosenReading(records.inventory.get(), choices, SensorPanel::kBoard));
  EXPECT_EQ(ChosenSourceTipLine(records, SensorPanel::kBoard), "温度来源: acpitz temp1 (acpitz/temp1)\n");
  EXPECT_EQ(ChosenSourceTipLine(records, SensorPanel::kCpu), "");

  // The new names are stored without applying the reading again, so the tip must look them up when
  // it is asked for. The key in brackets stays as it was.
  choices.readingNames["acpitz/temp1"] = "机箱";
  choices.chipNames["acpitz"] = "热区";
  records.choices.set(choices);
  records.flags.boardValid = true;
  const MainWindowPlaces places{PlacePanels(records, true), main_window_layout::kLinks};
  const auto tip = TipAt({20, 70}, places, records);  // the only panel, at the left
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(tip->text, own + "温度来源: 热区 机箱 (acpitz/temp1)\n");
}

}  // namespace
}  // namespace caldera
