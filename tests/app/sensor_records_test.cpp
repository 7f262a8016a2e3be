/*
 * Checks the arithmetic that folds single sensor readings into running statistics and then cuts
 * records down to whole-number history samples. Table rows load a SensorStat, fold in one reading
 * and compare the fields, while later tests build SensorRecords by hand and read back the hottest
 * core, the disk value and the sample. The last test fills a history past its limit. Each test
 * makes its own records, so they can run in any order.
 */
#include "model/sensor_records.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct StatCase {
  const char* name;
  float current, maximum, minimum, average;
  int32_t count;
  float reading;
  // With true, a stored minimum of 0 counts as not yet measured, so a reading of 35 replaces it.
  // With false, 0 stays the minimum.
  bool zeroMinimumIsUnset;
  float wantCurrent, wantMaximum, wantMinimum, wantAverage;
  int32_t wantCount;
};

void PrintTo(const StatCase& row, std::ostream* out) { *out << row.name; }

class UpdateStatTest : public ::testing::TestWithParam<StatCase> {};

TEST_P(UpdateStatTest, FoldsReading) {
  const StatCase& c = GetParam();
  SensorStat s;
  s.current = c.current;
  s.maximum = c.maximum;
  s.minimum = c.minimum;
  s.average = c.average;
  s.count = c.count;
  UpdateStat(Fields(s), c.reading, c.zeroMinimumIsUnset);
  EXPECT_FLOAT_EQ(s.current, c.wantCurrent);
  EXPECT_FLOAT_EQ(s.maximum, c.wantMaximum);
  EXPECT_FLOAT_EQ(s.minimum, c.wantMinimum);
  EXPECT_FLOAT_EQ(s.average, c.wantAverage);
  EXPECT_EQ(s.count.get(), c.wantCount);
}

// The old average is weighted by the old count: (50 + 1*40) / 2 = 45. A mean below the minimum
// gives way to the reading: (35 + 3*20) / 4 = 23.75 is under 30, so 35 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateStatTest,
    ::testing::Values(StatCase{"rise_from_first", 40, 40, 40, 40, 1, 50, false, 50, 50, 40, 45, 2},
                      // (30 + 1*41) / 2 = 35.5, above the new minimum 30
                      StatCase{"drop_below_minimum", 41, 45, 40, 41, 1, 30, false, 30, 45, 30, 35.5f, 2},
                      // (30 + 0*41)/1 = 30 is not below 30; with a large n the mean would
                      // stay above, so force the clamp with a stale average below minimum
                      StatCase{"average_clamped_to_minimum", 30, 45, 40, 20, 3, 35, false, 35, 45, 35, 35, 4},
                      StatCase{"disk_zero_minimum_unset", 0, 0, 0, 0, 1, 35, true, 35, 35, 35, 35, 2},
                      StatCase{"core_zero_minimum_kept", 0, 0, 0, 0, 1, 35, false, 35, 35, 0, 17.5f, 2},
                      StatCase{"equal_to_extremes", 50, 60, 40, 50, 2, 60, false, 60, 60, 40, 160.0f / 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InitStat, SetsEveryFieldToReading) {
  CoreRecord core;
  // Set before InitStat to show that the limit survives it.
  core.tjmax = 100;
  InitStat(Fields(core), 42.5f);
  EXPECT_FLOAT_EQ(core.current, 42.5f);
  EXPECT_FLOAT_EQ(core.maximum, 42.5f);
  EXPECT_FLOAT_EQ(core.minimum, 42.5f);
  EXPECT_FLOAT_EQ(core.average, 42.5f);
  EXPECT_EQ(core.count.get(), 1);
  EXPECT_FLOAT_EQ(core.tjmax, 100);
}

void AddCore(SensorRecords& r, float current) {
  r.cores.push_back(std::make_unique<CoreRecord>());
  r.cores.back()->current = current;
}

TEST(HottestCore, LargestCurrentTruncated) {
  SensorRecords r;
  EXPECT_EQ(HottestCore(r), 0);
  AddCore(r, 45.2f);
  AddCore(r, 45.7f);
  // Rounding 45.7 would give 46.
  EXPECT_EQ(HottestCore(r), 45);
  AddCore(r, 61.9f);
  AddCore(r, 12.0f);
  EXPECT_EQ(HottestCore(r), 61);
}

TEST(HistoryDisk, FallsBackToSecondDiskOnlyWithSeveral) {
  SensorRecords r;
  r.disks.diskCount = 2;
  r.disks.current[0] = 0;
  r.disks.current[1] = 38.5f;
  EXPECT_FLOAT_EQ(HistoryDisk(r.disks), 38.5f);
  EXPECT_EQ(MakeHistorySample(r).disk, 38);
  // The second slot still holds 38.5, but a count of 1 keeps it from being used.
  r.disks.diskCount = 1;
  EXPECT_FLOAT_EQ(HistoryDisk(r.disks), 0.0f);
  r.disks.diskCount = 2;
  r.disks.current[0] = 33;
  EXPECT_FLOAT_EQ(HistoryDisk(r.disks), 33.0f);
}

TEST(MakeHistorySample, TruncatesTowardZeroRegardlessOfFlags) {
  SensorRecords r;
  AddCore(r, 45.7f);
  r.gpu.current = 70.9f;
  // Truncation gives 0, where rounding down would give -1.
  r.board.current = -0.5f;
  r.disks.diskCount = 1;
  r.disks.current[0] = 39.99f;
  EXPECT_EQ(MakeHistorySample(r), (HistorySample{45, 70, 39, 0}));
}

TEST(AppendHistory, KeepsNewest148) {
  HistoryBuffer h;
  for (int i = 0; i < 149; ++i) AppendHistory(h, {i, 0, 0, 0});
  ASSERT_EQ(h.size(), 148u);
  // Samples 0 to 148 are one too many, so sample 0 has been dropped.
  EXPECT_EQ(h.front().cpu, 1);
  EXPECT_EQ(h.back().cpu, 148);
  for (int i = 149; i < 300; ++i) AppendHistory(h, {i, 0, 0, 0});
  ASSERT_EQ(h.size(), 148u);
  EXPECT_EQ(h.front().cpu, 152);
  EXPECT_EQ(h.back().cpu, 299);
}

}  // namespace
}  // namespace caldera
