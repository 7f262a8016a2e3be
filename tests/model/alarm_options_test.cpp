// The alarm's settings in More/Alarm: each kind's limit follows "MostTemp"
// until set on its own, a stored text that is no number in range counts as
// never set, and nothing set keeps the plain alarm.
#include "model/alarm_options.h"

#include <gtest/gtest.h>

#include <string>

namespace caldera {
namespace {

TEST(AlarmOptions, NothingSetFollowsMostTempWithoutHoldOrMarginAndNotifies) {
  Settings settings;
  settings.mostTemp = 85;
  const AlarmOptions options = AlarmOptionsOf(settings);
  EXPECT_EQ(options.limits, (std::array<int32_t, 4>{85, 85, 85, 85}));
  EXPECT_EQ(options.ownLimit, (std::array<bool, 4>{}));
  EXPECT_EQ(options.holdSeconds, 0);
  EXPECT_EQ(options.clearMargin, 0);
  EXPECT_TRUE(options.notify);
  EXPECT_TRUE(options.command.empty());
}

TEST(AlarmOptions, AKindSetOnItsOwnStaysWhileTheOthersKeepFollowingMostTemp) {
  Settings settings;
  settings.more["Alarm/DiskLimit"] = "60";
  settings.more["Alarm/HoldSeconds"] = "4";
  settings.more["Alarm/ClearMargin"] = "3";
  settings.more["Alarm/Notify"] = "false";
  settings.mostTemp = 95;
  AlarmOptions options = AlarmOptionsOf(settings);
  EXPECT_EQ(options.limits, (std::array<int32_t, 4>{95, 95, 60, 95}));
  EXPECT_EQ(options.ownLimit, (std::array<bool, 4>{false, false, true, false}));
  settings.mostTemp = 80;
  options = AlarmOptionsOf(settings);
  EXPECT_EQ(options.limits, (std::array<int32_t, 4>{80, 80, 60, 80}));
  EXPECT_EQ(options.holdSeconds, 4);
  EXPECT_EQ(options.clearMargin, 3);
  EXPECT_FALSE(options.notify);
}

struct NumberCase {
  const char* text;
  std::optional<int32_t> want;
};

class AlarmNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AlarmNumberTest, TakesAWholeNumberInsideTheRangeOnly) {
  EXPECT_EQ(ParseAlarmNumber(kAlarmLimitOptions[0], GetParam().text), GetParam().want) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, AlarmNumberTest,
                         ::testing::Values(NumberCase{"60", 60}, NumberCase{" 120 ", 120}, NumberCase{"20", 20},
                                           NumberCase{"19", std::nullopt}, NumberCase{"121", std::nullopt},
                                           NumberCase{"", std::nullopt}, NumberCase{"6o", std::nullopt},
                                           NumberCase{"-60", std::nullopt}, NumberCase{"60.5", std::nullopt},
                                           NumberCase{"99999999999", std::nullopt}));

// A hand-edited file with a limit out of range gives the kind back to "MostTemp".
TEST(AlarmOptions, AStoredLimitOutOfRangeCountsAsNeverSet) {
  Settings settings;
  settings.more["Alarm/CpuLimit"] = "500";
  settings.more["Alarm/ClearMargin"] = "-1";
  const AlarmOptions options = AlarmOptionsOf(settings);
  EXPECT_FALSE(options.ownLimit[0]);
  EXPECT_EQ(options.limits[0], settings.mostTemp);
  EXPECT_EQ(options.clearMargin, 0);
}

}  // namespace
}  // namespace caldera
