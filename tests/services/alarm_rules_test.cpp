// When the alarm rules raise and clear a kind: reading sequences, two
// seconds apart, against a limit, a hold time and a clear margin.
#include "services/alarm_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace caldera {
namespace {

constexpr float kGone = NAN;
constexpr int kDisk = int(AlarmKind::kDisk);

struct RuleCase {
  const char* name;
  int32_t limit, holdSeconds, margin;
  std::vector<float> disk;            // one reading per report
  std::string raised;                 // per report: 1 raised, 0 not
  std::vector<int32_t> limitAt = {};  // the limit from each report on, when it changes
};

void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class AlarmRulesTest : public ::testing::TestWithParam<RuleCase> {};

// The report says a reading is at its limit whenever one is, as the
// two-second tick does.
TEST_P(AlarmRulesTest, RaisesAndClearsAtTheseReports) {
  const RuleCase& c = GetParam();
  AlarmRuleLimits limits;
  limits.limits.fill(c.limit);
  limits.holdMs = c.holdSeconds * 1000;
  limits.clearMargin = c.margin;
  AlarmRuleState state{};
  std::string raised;
  for (size_t i = 0; i < c.disk.size(); ++i) {
    if (i < c.limitAt.size()) limits.limits[kDisk] = c.limitAt[i];
    AlarmReadings readings{40, 40, c.disk[i], 40};
    const bool report = readings[kDisk] >= float(limits.limits[kDisk]);
    state = StepAlarmRules(state, readings, limits, report, int64_t(i) * 2000);
    raised += state[kDisk].raised ? '1' : '0';
    EXPECT_EQ(state[0].raised, false) << "the CPU at 40 is never raised";
  }
  EXPECT_EQ(raised, c.raised);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AlarmRulesTest,
    ::testing::Values(
        RuleCase{"HoverAtTheLimitWithoutMarginChatters", 90, 0, 0, {89, 90, 89.9f, 90, 89}, "01010"},
        RuleCase{"HoverAtTheLimitWithMarginHolds", 90, 0, 3, {89, 90, 89, 90, 88, 87, 86.9f}, "0111110"},
        RuleCase{"SpikeShorterThanTheHoldNeverRaises", 90, 4, 0, {95, 80, 95, 96, 80}, "00000"},
        RuleCase{"HoldReachedAfterFourSeconds", 90, 4, 0, {95, 95, 95, 95, 80}, "00110"},
        RuleCase{"RecommendedHoldAndMarginAtTheEdge", 90, 4, 3, {90, 89, 90, 90, 90, 89, 90, 88, 86}, "000011110"},
        RuleCase{"ClearsOnlyBelowLimitMinusMargin", 60, 0, 3, {61, 58, 57, 56.5f}, "1110"},
        RuleCase{"AReadingThatVanishesClears", 90, 0, 3, {95, kGone, 95, 0}, "1010"},
        RuleCase{"ALimitRaisedWhileRaisedClears", 60, 0, 3, {61, 61, 61}, "100", {60, 70, 70}},
        RuleCase{"ALimitLoweredRaisesAtOnce", 90, 0, 0, {61, 61}, "01", {90, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlarmRules, TwoKindsOverAtOnceAreBothRaisedAndEachClearsOnItsOwn) {
  AlarmRuleLimits limits;
  limits.limits = {90, 80, 60, 70};
  AlarmRuleState state = StepAlarmRules({}, {92, 40, 61, 50}, limits, true, 0);
  EXPECT_TRUE(state[int(AlarmKind::kCpu)].raised);
  EXPECT_TRUE(state[int(AlarmKind::kDisk)].raised);
  EXPECT_FALSE(state[int(AlarmKind::kGpu)].raised);
  state = StepAlarmRules(state, {92, 40, 59, 50}, limits, true, 2000);
  EXPECT_TRUE(state[int(AlarmKind::kCpu)].raised);
  EXPECT_FALSE(state[int(AlarmKind::kDisk)].raised);
  EXPECT_TRUE(AnyRaised(state));
}

// The report is the word of the tick: when it says nothing is at its limit,
// nothing is, and without a margin a raised kind clears.
TEST(AlarmRules, AnUnderLimitReportClearsWithoutMarginButNotInsideIt) {
  AlarmRuleLimits limits;
  limits.limits.fill(90);
  const AlarmRuleState raised = StepAlarmRules({}, {95, 0, 0, 0}, limits, true, 0);
  EXPECT_FALSE(AnyRaised(StepAlarmRules(raised, {95, 0, 0, 0}, limits, false, 2000)));
  limits.clearMargin = 3;
  EXPECT_TRUE(AnyRaised(StepAlarmRules(raised, {89, 0, 0, 0}, limits, false, 2000)));
  // Not a number is never at a limit.
  EXPECT_FALSE(AnyAtLimit({kGone, kGone, kGone, kGone}, limits));
}

}  // namespace
}  // namespace caldera
