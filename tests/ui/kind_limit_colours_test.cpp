// Every surface that colours a temperature by its warning limit (the main
// window's panel bars, the floating strip, the tray icon, the detail pop-up
// and the history window's warning line) takes each kind's own limit from
// More/Alarm, and "MostTemp" for a kind that follows it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "model/alarm_options.h"
#include "model/more_settings.h"
#include "tests/ui/recording_canvas.h"
#include "ui/detail_popup_lines.h"
#include "ui/float_window_pictures.h"
#include "ui/float_window_rules.h"
#include "ui/history_window_plot.h"
#include "ui/main_window_pictures.h"
#include "ui/panel_placement.h"
#include "ui/render_float_window.h"
#include "ui/render_main_window.h"
#include "ui/strip_rotation.h"
#include "ui/tray_icon_face.h"

namespace caldera {
namespace {

using main_window_layout::PanelKind;
using testing::RecordingCanvas;

// Checks that one warning limit decides the hot colour wherever a temperature is shown. A row
// gives the stored limits and two readings; the helpers turn them into records and settings, draw
// or compute one surface each, and answer whether it came out hot. The parameterized test asks
// each helper about the CPU and the disk and compares with the same two expected answers, so
// surfaces that disagree fail on their own line. A last test covers usage items, which have
// thresholds of their own.
struct KindLimitCase {
  const char* name;
  int mostTemp;
  const char* cpuLimit;   // stored text of CpuLimit, nullptr: never set
  const char* diskLimit;  // stored text of DiskLimit
  float cpu, disk;
  bool cpuWarns, diskWarns;
  int diskWarningLine;
};
void PrintTo(const KindLimitCase& c, std::ostream* os) { *os << c.name; }

// A machine with one CPU core and one disk, discovery done.
void FillCpuAndDisk(SensorRecords& records, float cpu, float disk) {
  // A reading needs its valid flag as well as an entry: the core must be pushed before cores[0] is
  // written, and the disk counted in diskCount.
  records.flags.cpuValid = true;
  records.flags.diskValid = true;
  records.cores.push_back(std::make_unique<CoreRecord>());
  records.cores[0]->current = cpu;
  records.disks.diskCount = 1;
  records.disks.current[0] = disk;
}

Settings SettingsOf(const KindLimitCase& c) {
  Settings settings;
  settings.normalTemp = 40;
  settings.mostTemp = c.mostTemp;
  // A null limit leaves the key out of the map altogether, which is how a kind comes to follow
  // mostTemp. Entry 0 of the options is the CPU's limit and entry 2 the disk's.
  if (c.cpuLimit) settings.more[MoreSettingName(kAlarmFeature, kAlarmLimitOptions[0].key)] = c.cpuLimit;
  if (c.diskLimit) settings.more[MoreSettingName(kAlarmFeature, kAlarmLimitOptions[2].key)] = c.diskLimit;
  return settings;
}

bool MainWindowBarHot(const SensorRecords& records, const Settings& settings, PanelKind kind) {
  RunState run;
  run.discoveryDone = true;
  RecordingCanvas canvas;
  const MainWindowPlaces places = RenderMainWindow(canvas, {records, settings, run, {}, false, false});
  const std::optional<PixelRect> panel = places.panels.Area(kind);
  EXPECT_TRUE(panel.has_value());
  if (!panel) return false;
  // One canvas holds the bars of the whole window, so a hot bar is credited to a panel by its top
  // left corner. The panel areas come from the same rendering, so they match what was drawn.
  for (const auto& fill : canvas.Pictures(pictures::kBarHot)) {
    if (panel->Contains({fill.target.left, fill.target.top})) return true;
  }
  return false;
}

bool StripBarHot(const SensorRecords& records, const Settings& settings, int item) {
  const std::optional<RotationShown> shown = RotationItemFor(RotationStyle::kFloatStrip, item, records, 0x3F);
  EXPECT_TRUE(shown.has_value());
  RecordingCanvas canvas;
  RenderFloatWindow(canvas, shown, settings);
  return !canvas.Pictures(pictures::kStripBarHot).empty();
}

bool TrayBarHot(const SensorRecords& records, const Settings& settings, int item) {
  const std::optional<RotationShown> shown = RotationItemFor(RotationStyle::kTrayIcon, item, records, 0x3F);
  EXPECT_TRUE(shown.has_value());
  // The check of shown guards the dereference: EXPECT_TRUE only records a failure and lets the
  // function go on.
  return shown && TrayIconFaceFor(*shown, settings).barColour == kTrayBarHot;
}

bool PopupLineHot(const SensorRecords& records, const Settings& settings, DetailItem item) {
  for (const DetailLine& line : DetailPopupLines(records, settings)) {
    if (line.item == item) return line.colour == kDetailHot;
  }
  // A missing line is reported as a failure, since a bare false would pass for a line that is
  // merely not hot.
  ADD_FAILURE() << "no pop-up line";
  return false;
}

class KindLimitColours : public ::testing::TestWithParam<KindLimitCase> {};

TEST_P(KindLimitColours, EachSurfaceWarnsByTheKindsOwnLimit) {
  const KindLimitCase& c = GetParam();
  SensorRecords records;
  FillCpuAndDisk(records, c.cpu, c.disk);
  const Settings settings = SettingsOf(c);

  // Items 0 and 2 of the strip and the tray are the CPU and the disk, matching the panel kinds and
  // pop-up items asked for beside them.
  EXPECT_EQ(MainWindowBarHot(records, settings, PanelKind::kCpu), c.cpuWarns) << "main window CPU";
  EXPECT_EQ(MainWindowBarHot(records, settings, PanelKind::kDisk), c.diskWarns) << "main window disk";
  EXPECT_EQ(StripBarHot(records, settings, 0), c.cpuWarns) << "strip CPU";
  EXPECT_EQ(StripBarHot(records, settings, 2), c.diskWarns) << "strip disk";
  EXPECT_EQ(TrayBarHot(records, settings, 0), c.cpuWarns) << "tray CPU";
  EXPECT_EQ(TrayBarHot(records, settings, 2), c.diskWarns) << "tray disk";
  EXPECT_EQ(PopupLineHot(records, settings, DetailItem::kCpu), c.cpuWarns) << "pop-up CPU";
  EXPECT_EQ(PopupLineHot(records, settings, DetailItem::kDisk), c.diskWarns) << "pop-up disk";
  EXPECT_EQ(HistoryThreshold(kHistoryDisk, settings), float(c.diskWarningLine));
}

// Reaching the limit is enough: 61 warns at 61. The reading is cut to a whole number first, so
// 61.9 counts as 61 and stays calm under 62. A stored limit replaces mostTemp in both directions:
// 70 keeps a disk at 61 calm though mostTemp is 45. Text that gives no usable limit, such as 500
// or "sixty", falls back to mostTemp, 90 and 60 in those rows.
INSTANTIATE_TEST_SUITE_P(
    Limits, KindLimitColours,
    ::testing::Values(
        KindLimitCase{"DiskLimitSixtyWarnsAtSixtyOneCpuAtFortyEightUnderNinetyDoesNot", 90, "90", "60", 48, 61, false,
                      true, 60},
        KindLimitCase{"DiskFollowingMostTempSixtyWarnsCpuLimitNinetyDoesNot", 60, "90", nullptr, 48, 61, false, true,
                      60},
        KindLimitCase{"BothFollowingMostTempFortyFiveBothWarn", 45, nullptr, nullptr, 48, 61, true, true, 45},
        KindLimitCase{"DiskOwnLimitAboveMostTempKeepsItCalm", 45, nullptr, "70", 48, 61, true, false, 70},
        KindLimitCase{"AtItsOwnLimitWarns", 90, nullptr, "61", 48, 61, false, true, 61},
        KindLimitCase{"TruncatedJustBelowItsLimitDoesNotWarn", 90, nullptr, "62", 48, 61.9f, false, false, 62},
        KindLimitCase{"StoredLimitOutOfRangeFollowsMostTemp", 90, nullptr, "500", 48, 61, false, false, 90},
        KindLimitCase{"StoredLimitNotANumberFollowsMostTemp", 60, nullptr, "sixty", 48, 61, false, true, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// The other kinds' limits and the usage thresholds stay where they were.
TEST(KindLimitColoursOfUsage, UsageItemsKeepTheUsageThresholds) {
  Settings settings;
  settings.usageMost = 80;
  // The CPU limit of 20 is far below the usage readings, so if it leaked into item 4, a usage of
  // 50 would turn hot. Item 0 shows that the limit is in force, being hot at exactly 20.
  settings.more[MoreSettingName(kAlarmFeature, kAlarmLimitOptions[0].key)] = "20";
  EXPECT_EQ(BarLevelFor(4, 50, settings), BarLevel::kNormal);
  EXPECT_EQ(BarLevelFor(4, 80, settings), BarLevel::kHot);
  EXPECT_EQ(BarLevelFor(0, 20, settings), BarLevel::kHot);
  EXPECT_EQ(HistoryThreshold(kHistoryCpuUsage, settings), 80.0f);
}

}  // namespace
}  // namespace caldera
