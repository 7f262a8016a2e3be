#pragma once
// When the alarm raises and clears a temperature kind, as pure functions of
// the readings, the limits, the state so far and the time. A kind is at its
// limit when its reading is at or over it (a reading that is not a number
// never is) and the two-second report says some reading is; it raises once
// it has been at its limit for the hold time; a raised kind clears when its
// reading falls below the limit minus the margin (with no margin: as soon as
// it is no longer at its limit). Hold 0 and margin 0 give the plain rule: on
// at the limit, off below it.
#include <array>
#include <cstdint>
#include <optional>

#include "model/alarm_options.h"

namespace caldera {

using AlarmReadings = std::array<float, kAlarmKindCount>;  // NaN: no reading

struct AlarmRuleLimits {
  std::array<int32_t, kAlarmKindCount> limits{};
  int64_t holdMs = 0;
  int32_t clearMargin = 0;
};
AlarmRuleLimits RuleLimitsOf(const AlarmOptions& options);

struct AlarmKindState {
  std::optional<int64_t> atLimitSinceMs;
  bool raised = false;
  bool operator==(const AlarmKindState&) const = default;
};
using AlarmRuleState = std::array<AlarmKindState, kAlarmKindCount>;

// reportedOver: the report says a reading is at its limit; false means none
// is, whatever the readings say.
AlarmRuleState StepAlarmRules(const AlarmRuleState& state, const AlarmReadings& readings, const AlarmRuleLimits& limits,
                              bool reportedOver, int64_t nowMs);

bool AnyRaised(const AlarmRuleState& state);
bool AnyAtLimit(const AlarmReadings& readings, const AlarmRuleLimits& limits);

}  // namespace caldera
