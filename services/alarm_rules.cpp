/*
 * Moves the alarm state of the temperature kinds on by one step. The caller passes the former
 * state in and keeps the returned one, so nothing is remembered here between calls. Readings,
 * limits and states share one index, the alarm kind.
 */
#include "services/alarm_rules.h"

namespace caldera {
namespace {

// NaN compares false, so it is never at a limit and always below one.
bool AtLimit(float celsius, int32_t limit) { return celsius >= float(limit); }

bool BelowClearLine(float celsius, int32_t limit, int32_t margin) { return !(celsius >= float(limit - margin)); }

AlarmKindState StepKind(AlarmKindState kind, float celsius, int32_t limit, const AlarmRuleLimits& limits,
                        bool reportedOver, int64_t nowMs) {
  if (reportedOver && AtLimit(celsius, limit)) {
    if (!kind.atLimitSinceMs) kind.atLimitSinceMs = nowMs;
    // With limit 80 and holdMs 5000, a kind first seen at 80 at 1000 ms raises on the first step
    // at 6000 ms or later.
    if (nowMs - *kind.atLimitSinceMs >= limits.holdMs) kind.raised = true;
    return kind;
  }
  // Leaving the limit restarts the hold time, yet a raised kind may stay raised: with limit 80 and
  // margin 5 it clears below 75, not at 76.
  kind.atLimitSinceMs.reset();
  if (kind.raised && (limits.clearMargin <= 0 || BelowClearLine(celsius, limit, limits.clearMargin))) {
    kind.raised = false;
  }
  return kind;
}

}  // namespace

AlarmRuleLimits RuleLimitsOf(const AlarmOptions& options) {
  return {options.limits, int64_t(options.holdSeconds) * 1000, options.clearMargin};
}

AlarmRuleState StepAlarmRules(const AlarmRuleState& state, const AlarmReadings& readings, const AlarmRuleLimits& limits,
                              bool reportedOver, int64_t nowMs) {
  AlarmRuleState next;
  for (size_t k = 0; k < next.size(); ++k) {
    next[k] = StepKind(state[k], readings[k], limits.limits[k], limits, reportedOver, nowMs);
  }
  return next;
}

bool AnyRaised(const AlarmRuleState& state) {
  for (const AlarmKindState& kind : state) {
    if (kind.raised) return true;
  }
  return false;
}

bool AnyAtLimit(const AlarmReadings& readings, const AlarmRuleLimits& limits) {
  for (size_t k = 0; k < readings.size(); ++k) {
    if (AtLimit(readings[k], limits.limits[k])) return true;
  }
  return false;
}

}  // namespace caldera
