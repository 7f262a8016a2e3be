#include "app/coalesced_timers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/sampling_scheduler.h"

namespace caldera {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A clock and a tick once a second from time 0, as the host runs them; each
// tick's firings are kept in order.
struct TickDriver {
  CoalescedTimers timers;
  int64_t now = 0;
  std::function<void(int)> onFire;
  std::vector<std::vector<int>> ticks;

  // Runs the ticks up to and including the one at `second`; lateMs delays
  // every tick a little, as a loaded machine does.
  void RunUntil(int second, int lateMs = 0) {
    for (int64_t t = int64_t(ticks.size() + 1) * CoalescedTimers::kTickMs; t <= second * 1000; t += 1000) {
      now = t + lateMs;
      std::vector<int> fired;
      timers.FireDue(now, [&](int id) {
        fired.push_back(id);
        if (onFire) onFire(id);
      });
      ticks.push_back(fired);
    }
  }
  // The seconds at which `id` fired.
  std::vector<int> SecondsOf(int id) const {
    std::vector<int> seconds;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      for (int fired : ticks[i]) {
        if (fired == id) seconds.push_back(int(i) + 1);
      }
    }
    return seconds;
  }
};

// The window's timers: 13 at window creation, the sampling timers when
// discovery ends a moment later.
TEST(CoalescedTimersTest, TheWindowsTimersShareOneTickInArmingOrder) {
  TickDriver d;
  d.now = 100;
  d.timers.Arm(kTimerFloatWindow, 1000, d.now);
  d.now = 420;
  for (const auto& [id, period] : std::vector<std::pair<int, int>>{{kTimerCpu, 5000},
                                                                   {kTimerGpu, 5000},
                                                                   {kTimerMemory, 3000},
                                                                   {kTimerUsage, 1000},
                                                                   {kTimerGraph, 3000},
                                                                   {kTimerHistory, 2000},
                                                                   {kTimerMemCleanPeriodic, 60000}}) {
    d.timers.Arm(id, period, d.now);
  }
  d.RunUntil(60, 30);
  EXPECT_THAT(d.ticks[0], ElementsAre(13, 6));
  EXPECT_THAT(d.ticks[1], ElementsAre(13, 6, 8));
  EXPECT_THAT(d.ticks[2], ElementsAre(13, 5, 6, 9));
  EXPECT_THAT(d.ticks[4], ElementsAre(13, 1, 2, 6));
  EXPECT_THAT(d.ticks[29], ElementsAre(13, 1, 2, 5, 6, 9, 8));
  EXPECT_THAT(d.ticks[59], ElementsAre(13, 1, 2, 5, 6, 9, 8, 10));
  EXPECT_EQ(d.SecondsOf(kTimerCpu), (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
  EXPECT_EQ(d.SecondsOf(kTimerUsage).size(), 60u);
}

// Due times within half a tick of a tick fire from it; later ones from the next.
TEST(CoalescedTimersTest, ATimerFiresFromTheTickNearestItsDueTime) {
  TickDriver d;
  d.timers.Arm(1, 1000, 0);
  d.timers.Arm(2, 2000, 490);
  d.timers.Arm(3, 2000, 510);
  d.RunUntil(6);
  EXPECT_EQ(d.SecondsOf(2), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(d.SecondsOf(3), (std::vector<int>{3, 5}));
}

TEST(CoalescedTimersTest, LateTicksDoNotDriftThePeriod) {
  TickDriver d;
  d.timers.Arm(kTimerHistory, 2000, 0);
  d.RunUntil(20, 450);
  EXPECT_EQ(d.SecondsOf(kTimerHistory), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
}

TEST(CoalescedTimersTest, RearmingRestartsThePeriodAndMovesTheTimerLast) {
  TickDriver d;
  d.timers.Arm(10, 3000, 0);
  d.timers.Arm(11, 3000, 0);
  d.RunUntil(2);
  d.timers.Arm(10, 3000, d.now);
  EXPECT_EQ(d.timers.PeriodOf(10), 3000);
  d.RunUntil(5);
  EXPECT_THAT(d.ticks[2], ElementsAre(11));
  EXPECT_THAT(d.ticks[4], ElementsAre(10));
  d.RunUntil(6);
  EXPECT_THAT(d.ticks[5], ElementsAre(11));
}

TEST(CoalescedTimersTest, KilledTimersStopAndOthersKeepTheirPhase) {
  TickDriver d;
  d.timers.Arm(1, 1000, 0);
  d.timers.Arm(2, 2000, 0);
  d.RunUntil(2);
  d.timers.Kill(1);
  d.timers.Kill(7);  // never armed
  EXPECT_FALSE(d.timers.IsArmed(1));
  EXPECT_EQ(d.timers.PeriodOf(1), -1);
  d.RunUntil(4);
  EXPECT_EQ(d.SecondsOf(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(d.SecondsOf(2), (std::vector<int>{2, 4}));
  d.timers.Kill(2);
  EXPECT_TRUE(d.timers.Empty());
}

// A body may arm and kill timers while its tick runs, as the memory sample
// arms the threshold cleanup.
TEST(CoalescedTimersTest, ChangesMadeWhileFiringApplyFromTheirOwnDueTime) {
  TickDriver d;
  d.timers.Arm(1, 1000, 0);
  d.timers.Arm(2, 1000, 0);
  d.timers.Arm(3, 1000, 0);
  d.onFire = [&](int id) {
    if (id != 1 || !d.ticks.empty()) return;  // during the first tick
    d.timers.Kill(2);                         // due in this tick, skipped
    d.timers.Arm(3, 1000, d.now);             // re-armed before its turn: a period from now
    d.timers.Arm(4, 1000, d.now);             // new: from the next tick on
  };
  d.RunUntil(3);
  EXPECT_THAT(d.ticks[0], ElementsAre(1));
  EXPECT_THAT(d.ticks[1], ElementsAre(1, 3, 4));
  EXPECT_THAT(d.ticks[2], ElementsAre(1, 3, 4));
}

TEST(CoalescedTimersTest, AfterALongPauseATimerFiresOnceAndStartsOver) {
  CoalescedTimers timers;
  timers.Arm(6, 1000, 0);
  timers.Arm(8, 2000, 0);
  std::vector<int> fired;
  timers.FireDue(3600 * 1000, [&](int id) { fired.push_back(id); });
  EXPECT_THAT(fired, ElementsAre(6, 8));
  fired.clear();
  timers.FireDue(3601 * 1000, [&](int id) { fired.push_back(id); });
  EXPECT_THAT(fired, ElementsAre(6));
  fired.clear();
  timers.FireDue(3602 * 1000, [&](int id) { fired.push_back(id); });
  EXPECT_THAT(fired, ElementsAre(6, 8));
}

TEST(CoalescedTimersTest, MinutePeriodsFireOnTheirSecond) {
  TickDriver d;
  d.timers.Arm(kTimerMemCleanThreshold, kThresholdCleanPeriodMs, 250);
  d.RunUntil(3600);
  EXPECT_EQ(d.SecondsOf(kTimerMemCleanThreshold), (std::vector<int>{1800, 3600}));
  EXPECT_THAT(d.ticks[1798], IsEmpty());
}

}  // namespace
}  // namespace caldera
