/*
 * Checks CPU usage in three layers: turning two counter samples into a rounded percentage, parsing
 * the aggregate line of /proc/stat, and the class that joins both over a file below a given root.
 * The sampler keeps the previous sample, so the first successful call returns 0 and later calls
 * measure the change since then. The order of calls within a test therefore matters. The file
 * tests rewrite a temporary tree between calls to move the counters.
 */
#include "sensors/usage/cpu_usage.h"

#include <gtest/gtest.h>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::TempTree;

// Samples are {idle, elapsed} running totals, so only their differences count: 9000000 idle out of
// 10000000 elapsed leaves 10 percent busy.
struct StepCase {
  const char* name;
  CpuTimeSample first, second;
  int want;
};

void PrintTo(const StepCase& row, std::ostream* out) { *out << row.name; }

class CpuUsageSamplerTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(CpuUsageSamplerTest, SecondCallGivesBusyShare) {
  CpuUsageSampler sampler;
  EXPECT_EQ(sampler.Next(GetParam().first), 0);
  EXPECT_EQ(sampler.Next(GetParam().second), GetParam().want);
}

// The wrapped row relies on unsigned subtraction: from UINT64_MAX - 9 to 5 is 15 idle and to 10 is
// 20 elapsed, so 5 of 20 is 25 percent busy. Idle growing by more than the elapsed time is held at
// 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, CpuUsageSamplerTest,
    ::testing::Values(StepCase{"idle_nine_tenths", {1000, 2000}, {1000 + 9000000, 2000 + 10000000}, 10},
                      StepCase{"all_idle", {0, 0}, {500, 500}, 0},
                      StepCase{"idle_beyond_elapsed", {0, 0}, {600, 500}, 0},
                      StepCase{"all_busy", {100, 100}, {100, 600}, 100},
                      // 1 - 1/3 = 66.67% +0.5 -> 67; 1 - 2/3 = 33.33% -> 33; 12.5% -> 13
                      StepCase{"rounds_up_from_half", {0, 0}, {1, 3}, 67},
                      StepCase{"rounds_down_below_half", {0, 0}, {2, 3}, 33},
                      StepCase{"exact_half", {0, 0}, {7, 8}, 13},
                      // iowait stepped back: idle delta negative, held at 100
                      StepCase{"idle_went_backwards", {1000, 1000}, {900, 1100}, 100},
                      StepCase{"counters_wrapped", {UINT64_MAX - 9, UINT64_MAX - 9}, {5, 10}, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CpuUsageSamplerTest, DifferenceIsBetweenConsecutiveCalls) {
  CpuUsageSampler sampler;
  sampler.Next({0, 0});
  EXPECT_EQ(sampler.Next({50, 100}), 50);
  EXPECT_EQ(sampler.Next({140, 200}), 10);
  // no time passed: the previous result stands
  EXPECT_EQ(sampler.Next({140, 200}), 10);
  // Measured from {140, 200}: no idle time in 100 elapsed gives 100.
  EXPECT_EQ(sampler.Next({140, 300}), 100);
}

// An empty wantIdle marks text that must be rejected. A row that sets wantIdle has to set
// wantElapsed too, because the test dereferences both.
struct ParseCase {
  const char* name;
  const char* text;
  std::optional<uint64_t> wantIdle, wantElapsed;
};

void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }

class ParseAggregateCpuTimesTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAggregateCpuTimesTest, Parses) {
  const auto sample = ParseAggregateCpuTimes(GetParam().text);
  ASSERT_EQ(sample.has_value(), GetParam().wantIdle.has_value());
  if (!sample) return;
  EXPECT_EQ(sample->idle, *GetParam().wantIdle);
  EXPECT_EQ(sample->elapsed, *GetParam().wantElapsed);
}

// Idle is the fourth field plus the fifth when present, and elapsed is the sum of up to eight
// fields: the first row gives 400 + 50 = 450 and 10 + 20 + 30 + 400 + 50 + 6 + 7 + 8 = 531. Fewer
// than four numbers are rejected.
INSTANTIATE_TEST_SUITE_P(Lines, ParseAggregateCpuTimesTest,
                         ::testing::Values(
                             // guest and guest_nice (last two) are already inside user and nice
                             ParseCase{"current_kernel", "cpu  10 20 30 400 50 6 7 8 90 100\ncpu0 1 2 3 4\n", 450, 531},
                             ParseCase{"seven_fields", "cpu  1 2 3 40 5 6 7\n", 45, 64},
                             ParseCase{"four_fields", "cpu 1 2 3 40", 40, 46},
                             ParseCase{"three_fields", "cpu  1 2 3\n", std::nullopt, std::nullopt},
                             ParseCase{"per_cpu_line_first", "cpu0 1 2 3 4 5\n", std::nullopt, std::nullopt},
                             ParseCase{"not_a_number", "cpu  1 2 x 4\n", std::nullopt, std::nullopt},
                             ParseCase{"negative", "cpu  1 2 -3 4\n", std::nullopt, std::nullopt},
                             ParseCase{"empty", "", std::nullopt, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CCpuUsageTest, SamplesProcStatBetweenCalls) {
  TempTree tree;
  tree.Write("/proc/stat", "cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 100 0 100 800 0 0 0 0 0 0\nctxt 1\n");
  CCpuUsage usage(tree.root());
  EXPECT_EQ(usage.GetUsage(), 0);
  // 1000 ticks later, 250 of them idle (200 idle + 50 iowait): 75 % busy
  tree.Write("/proc/stat", "cpu  600 100 250 1000 50 0 0 0 0 0\ncpu0 600 100 250 1000 50 0 0 0 0 0\nctxt 2\n");
  EXPECT_EQ(usage.GetUsage(), 75);
}

// A failed read must leave the stored sample alone. The last call compares {200, 300} with the
// {100, 100} taken before the failure, so 100 idle of 200 elapsed gives 50; a sampler reset by the
// failure would return 0.
TEST(CCpuUsageTest, UnreadableStatIsMinusOneAndKeepsThePrimingForLater) {
  TempTree tree;
  CCpuUsage usage(tree.root());
  EXPECT_EQ(usage.GetUsage(), -1);
  tree.Write("/proc/stat", "cpu  0 0 0 100 0 0 0 0 0 0\n");
  EXPECT_EQ(usage.GetUsage(), 0);  // the first successful call primes
  tree.Write("/proc/stat", "intr 5\n");
  EXPECT_EQ(usage.GetUsage(), -1);
  tree.Write("/proc/stat", "cpu  100 0 0 200 0 0 0 0 0 0\n");
  EXPECT_EQ(usage.GetUsage(), 50);
}

// The two calls may fall within one counter tick, in which case the earlier 0 is returned again,
// so the check accepts the whole range from 0 to 100.
TEST(CCpuUsageTest, LiveSystemGivesAPercentage) {
  CCpuUsage usage(SystemRoot("/"));
  ASSERT_EQ(usage.GetUsage(), 0);
  const int percent = usage.GetUsage();
  EXPECT_GE(percent, 0);
  EXPECT_LE(percent, 100);
}

}  // namespace
}  // namespace caldera
