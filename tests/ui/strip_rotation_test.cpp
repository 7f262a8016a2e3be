// Which readings the floating strip and the tray icon rotate through, how
// each is worded, and the order the rotation walks in.
#include "ui/strip_rotation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "ui/rotation_worker.h"

namespace caldera {
namespace {

// Checks the rotation at three levels, with records and settings built in memory. The item tests
// ask RotationItemFor about one index at a time and compare wording and range limits per style.
// The order test feeds each index NextRotationItem returns back in as the next starting point. The
// worker tests cover both ways of running: Start() without a time, polled against the real clock,
// and Start(time) followed by Tick(time), where the test supplies the moments and nothing sleeps.
// What a worker shows is read from its snapshot.
struct ItemCase {
  const char* name;
  RotationStyle style;
  int index;
  float reading;
  bool shown;
  // Left out in the cases that expect no item, where the text is not compared.
  const char* text = "";
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class RotationItemTable : public ::testing::TestWithParam<ItemCase> {};

// Puts the value in the field the item of that index reads. Indices 0 and 4 go through cores[0],
// so a core record has to be there first. The two loads are integers, so a fraction would be cut
// off here, before the code under test sees it.
void SetReading(SensorRecords& records, int index, float value) {
  switch (index) {
    case 0: records.cores[0]->current = value; break;
    case 1: records.gpu.current = value; break;
    case 2: records.disks.current[0] = value; break;
    case 3: records.board.current = value; break;
    case 4: records.cores[0]->usage = int32_t(value); break;
    default: records.memory.load = int32_t(value); break;
  }
}

TEST_P(RotationItemTable, ShowsOrSkips) {
  const ItemCase& c = GetParam();
  SensorRecords records;
  records.cores.push_back(std::make_unique<CoreRecord>());
  SetReading(records, c.index, c.reading);
  // 63 sets bits 0 to 5, so all six items are enabled and only the reading decides whether one is
  // shown.
  const auto shown = RotationItemFor(c.style, c.index, records, 63);
  // An assertion that ends the test, because the lines below dereference the optional.
  ASSERT_EQ(shown.has_value(), c.shown);
  if (c.shown) {
    EXPECT_EQ(shown->text, c.text);
    EXPECT_EQ(shown->index, c.index);
  }
}

constexpr auto kFloat = RotationStyle::kFloatStrip;
constexpr auto kTray = RotationStyle::kTrayIcon;

// The styles differ in range and rounding. The strip accepts a CPU temperature of 130 and drops
// 131, the tray accepts 120 and drops 120.5. The strip cuts 45.9 to 45, the tray rounds 45.5 up to
// 46. A usage of 0 is still shown, while a temperature of 0 counts as no reading. NaN has its own
// case because every ordered comparison with it is false, so a check written as "skip if too low
// or too high" would let it through.
INSTANTIATE_TEST_SUITE_P(Items, RotationItemTable,
                         ::testing::Values(ItemCase{"StripCpuAt130Shown", kFloat, 0, 130.0f, true, "CPU: 130 ℃"},
                                           ItemCase{"StripCpuAt131Skipped", kFloat, 0, 131.0f, false},
                                           ItemCase{"StripCpuAtZeroSkipped", kFloat, 0, 0.0f, false},
                                           ItemCase{"StripTruncates45Point9", kFloat, 1, 45.9f, true, "显卡: 45 ℃"},
                                           ItemCase{"StripBoardBelowOneSkipped", kFloat, 3, 0.9f, false},
                                           ItemCase{"StripDisk", kFloat, 2, 38.0f, true, "硬盘: 38 ℃"},
                                           ItemCase{"StripCpuUsageHasNoRange", kFloat, 4, 0.0f, true, "CPU: 0 %"},
                                           ItemCase{"StripMemory", kFloat, 5, 42.0f, true, "内存: 42 %"},
                                           ItemCase{"TrayCpuAt120Shown", kTray, 0, 120.0f, true, "CPU:120℃"},
                                           ItemCase{"TrayCpuAt120Point5Skipped", kTray, 0, 120.5f, false},
                                           ItemCase{"TrayRounds", kTray, 3, 45.5f, true, "主板:46℃"},
                                           ItemCase{"TrayCpuUsage", kTray, 4, 7.0f, true, "CPU:7%"},
                                           ItemCase{"TrayMemory", kTray, 5, 63.0f, true, "内存:63%"},
                                           ItemCase{"NotANumberSkipped", kFloat, 1,
                                                    std::numeric_limits<float>::quiet_NaN(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no core record the strip skips both CPU items, while the tray still words its usage as 0 %.
TEST(RotationItems, CpuItemsNeedACoreRecordExceptTheTrayUsage) {
  SensorRecords records;
  EXPECT_FALSE(RotationItemFor(kFloat, 0, records, 63));
  EXPECT_FALSE(RotationItemFor(kFloat, 4, records, 63));
  const auto tray = RotationItemFor(kTray, 4, records, 63);
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->text, "CPU:0%");
}

TEST(RotationItems, DiskFallsBackToTheSecondWhenTheFirstReadsZero) {
  SensorRecords records;
  records.disks.diskCount = 2;
  records.disks.current[1] = 41.0f;
  const auto shown = RotationItemFor(kFloat, 2, records, 63);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "硬盘: 41 ℃");
}

TEST(RotationOrder, WalksEnabledQualifyingItemsAndWraps) {
  SensorRecords records;
  records.cores.push_back(std::make_unique<CoreRecord>());
  records.cores[0]->current = 50.0f;
  records.gpu.current = 0.0f;  // no reading: skipped without a pause
  records.board.current = 30.0f;
  records.memory.load = 20;
  const uint8_t mask = 0x01 | 0x02 | 0x08 | 0x20;  // no disk, no CPU usage
  std::vector<int> order;
  // 0xFF stands for nothing shown yet, so the walk begins at index 0.
  uint8_t at = 0xFF;
  for (int i = 0; i < 5; ++i) {
    const auto next = NextRotationItem(kFloat, at, records, mask);
    ASSERT_TRUE(next);
    order.push_back(next->index);
    at = next->index;
  }
  // From 0 the walk passes 1 (enabled, reads zero) and 2 (not enabled) to reach 3, then passes 4
  // to reach 5, and wraps to 0.
  EXPECT_EQ(order, (std::vector<int>{0, 3, 5, 0, 3}));
  // Only the graphics item is enabled and it reads zero: the search has to end with no item
  // instead of circling forever.
  EXPECT_FALSE(NextRotationItem(kFloat, 0xFF, records, 0x02));
}

TEST(RotationWorkerThread, PublishesAtStartAndStopsAtOnce) {
  SensorRecords records;
  records.memory.load = 33;
  Settings settings;
  settings.refreshTime = 3600;  // the stop must not wait out the period
  // The worker sees later changes to the records and settings, so both are declared before it and
  // outlive it.
  RotationWorker worker(kFloat, records, settings);
  worker.Start();
  // Polls for up to about 5 s, since the first item may not be published yet when Start() returns.
  for (int i = 0; i < 500 && !worker.snapshot().Read(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto shown = worker.snapshot().Read();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "内存: 33 %");
  const auto before = std::chrono::steady_clock::now();
  worker.Stop();
  // Far below the 3600 s period, yet loose enough for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
}

// The rotation steps on the surfaces' one-second tick. A thread that slept
// "RefreshTime" seconds between steps showed each item from the first tick
// at or after its step; each case gives the ticks and the item each one
// shows, the tick's drift and a late tick included.
struct TickCase {
  const char* name;
  int refreshSeconds;
  int startMs;
  std::vector<std::pair<int, int>> shownAtTick;  // tick in ms, item index shown then
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class RotationOnTheTick : public ::testing::TestWithParam<TickCase> {};

// A made-up moment, counted from the clock's epoch; only the differences between such moments
// matter.
RotationWorker::Clock::time_point At(int ms) {
  return RotationWorker::Clock::time_point(std::chrono::milliseconds(ms));
}

// Item indices, which are also bit positions in showInfoType: 1 << 3 is 0x08 and 1 << 5 is 0x20.
constexpr int kBoard = 3;
constexpr int kMemory = 5;

TEST_P(RotationOnTheTick, ShowsEachItemFromTheSameTickAsASleepingThread) {
  const TickCase& c = GetParam();
  SensorRecords records;
  records.board.current = 30.0f;
  records.memory.load = 20;
  Settings settings;
  settings.showInfoType = 0x08 | 0x20;
  settings.refreshTime = c.refreshSeconds;
  RotationWorker rotation(kFloat, records, settings);
  // Start publishes the first item itself, before any tick; the board comes first because 3
  // precedes 5.
  rotation.Start(At(c.startMs));
  ASSERT_TRUE(rotation.snapshot().Read());
  EXPECT_EQ(rotation.snapshot().Read()->index, kBoard);
  // One worker goes through all the ticks, so they must be listed in ascending order.
  for (const auto& [tickMs, index] : c.shownAtTick) {
    rotation.Tick(At(tickMs));
    EXPECT_EQ(rotation.snapshot().Read()->index, index) << "tick at " << tickMs << " ms";
  }
}

// Due moments are counted from the start, not from the tick that noticed them. Started at 400 with
// 3 s, steps fall due at 3400, 6400 and 9400, and show at 4000, 7000 and 10000. A late tick at
// 3900 serves the step due at 3000, and the next stays due at 6000, not 6900. With 2 s, a tick at
// 6500 has passed 2000, 4000 and 6000 but moves on by one item only, and the next step is due at
// 8000.
INSTANTIATE_TEST_SUITE_P(
    Ticks, RotationOnTheTick,
    ::testing::Values(
        TickCase{"WholeSeconds",
                 3,
                 400,
                 {{1000, kBoard},
                  {2000, kBoard},
                  {3000, kBoard},
                  {4000, kMemory},
                  {5000, kMemory},
                  {6000, kMemory},
                  {7000, kBoard},
                  {9000, kBoard},
                  {10000, kMemory}}},
        TickCase{"SlowTicks",
                 3,
                 0,
                 {{1040, kBoard}, {2080, kBoard}, {3120, kMemory}, {4160, kMemory}, {5200, kMemory}, {6240, kBoard}}},
        TickCase{"FastTicks",
                 3,
                 0,
                 {{960, kBoard},
                  {1920, kBoard},
                  {2880, kBoard},
                  {3840, kMemory},
                  {4800, kMemory},
                  {5760, kMemory},
                  {6720, kBoard}}},
        TickCase{"TickOnTheDueMoment", 2, 0, {{1000, kBoard}, {2000, kMemory}, {3000, kMemory}, {4000, kBoard}}},
        TickCase{"LateTickKeepsTheSchedule",
                 3,
                 0,
                 {{1000, kBoard}, {2000, kBoard}, {3900, kMemory}, {5000, kMemory}, {6000, kBoard}}},
        TickCase{"TickLaterThanAPeriodKeepsTheBeat",
                 2,
                 0,
                 {{1000, kBoard}, {6500, kMemory}, {7500, kMemory}, {8000, kBoard}}},
        TickCase{"OneSecondPeriod", 1, 500, {{1000, kBoard}, {1500, kMemory}, {2500, kBoard}, {3500, kMemory}}},
        TickCase{"PeriodBelowOneSecondIsOneSecond", 0, 0, {{500, kBoard}, {1000, kMemory}, {2000, kBoard}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotationOnTheTickWalk, LooksAgainASecondLaterWhileNothingQualifies) {
  SensorRecords records;
  Settings settings;
  settings.showInfoType = 0x08;  // the board alone, which reads nothing yet
  settings.refreshTime = 5;
  RotationWorker rotation(kFloat, records, settings);
  rotation.Start(At(0));
  rotation.Tick(At(1000));
  rotation.Tick(At(2000));
  EXPECT_FALSE(rotation.snapshot().Read());
  records.board.current = 30.0f;
  rotation.Tick(At(2500));  // the next look is due at 3 s
  EXPECT_FALSE(rotation.snapshot().Read());
  rotation.Tick(At(3000));
  ASSERT_TRUE(rotation.snapshot().Read());
  // The published text keeps the old value until the next step; with one item enabled, that step
  // returns to the same item and reads it afresh.
  records.board.current = 40.0f;
  rotation.Tick(At(7900));  // the item stays its period, 5 s
  EXPECT_EQ(rotation.snapshot().Read()->text, "主板: 30 ℃");
  rotation.Tick(At(8000));
  EXPECT_EQ(rotation.snapshot().Read()->text, "主板: 40 ℃");
}

TEST(RotationOnTheTickWalk, ReadsThePeriodAtEachStep) {
  SensorRecords records;
  records.memory.load = 20;
  Settings settings;
  settings.showInfoType = 0x20;
  settings.refreshTime = 2;
  RotationWorker rotation(kFloat, records, settings);
  rotation.Start(At(0));
  settings.refreshTime = 4;  // the running period stays 2 s
  records.memory.load = 21;
  // This step was due at 2 s under the old period. It then picks up the 4 s, making the next one
  // due at 6 s; with the old period kept, the tick at 5 s would already show 22.
  rotation.Tick(At(2000));
  EXPECT_EQ(rotation.snapshot().Read()->text, "内存: 21 %");
  records.memory.load = 22;
  rotation.Tick(At(5000));
  EXPECT_EQ(rotation.snapshot().Read()->text, "内存: 21 %");
  rotation.Tick(At(6000));
  EXPECT_EQ(rotation.snapshot().Read()->text, "内存: 22 %");
}

TEST(RotationOnTheTickWalk, StoppedWalkPublishesNothingAndGoesOnAtTheNextStart) {
  SensorRecords records;
  records.board.current = 30.0f;
  records.memory.load = 20;
  Settings settings;
  settings.showInfoType = 0x08 | 0x20;
  settings.refreshTime = 3;
  RotationWorker rotation(kTray, records, settings);
  rotation.Start(At(0));
  rotation.Stop();
  rotation.Tick(At(3000));
  rotation.Tick(At(60000));
  // Stopping leaves the last item in the snapshot; the two ticks neither clear nor advance it.
  EXPECT_EQ(rotation.snapshot().Read()->index, kBoard);
  rotation.Start(At(61000));  // at once, with the item after the last one shown
  EXPECT_EQ(rotation.snapshot().Read()->index, kMemory);
  // A restart here would step on to the board at once.
  rotation.Start(At(62000));  // a running walk is not restarted
  EXPECT_EQ(rotation.snapshot().Read()->index, kMemory);
  // Due 3 s after the start at 61 s, which the ignored second Start did not postpone.
  rotation.Tick(At(64000));
  EXPECT_EQ(rotation.snapshot().Read()->index, kBoard);
}

}  // namespace
}  // namespace caldera
