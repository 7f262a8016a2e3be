/*
 * Raises a marked fan that was seen turning and has then stood still for the hold time. Each step
 * builds a new state map from the marked keys, so a fan that is no longer marked drops out
 * together with its alarm.
 */
#include "services/fan_stop_rules.h"

#include <cmath>

namespace caldera {

FanStopState StepFanStop(FanStopState state, std::optional<double> rpm, int64_t holdMs, int64_t nowMs) {
  // Without a usable reading the history is dropped, and a raised fan clears.
  if (!rpm || !std::isfinite(*rpm)) return {};
  if (*rpm > 0) {
    FanStopState turning;
    turning.seenTurning = true;
    return turning;
  }
  if (!state.seenTurning) return state;
  if (!state.stoppedSinceMs) state.stoppedSinceMs = nowMs;
  // With holdMs 3000, a fan first seen at 0 rpm at 2000 ms raises from 5000 ms on.
  if (nowMs - *state.stoppedSinceMs >= holdMs) state.raised = true;
  return state;
}

std::optional<double> FanRpm(const SensorInventory& inventory, const std::string& key) {
  const InventoryReading* reading = inventory.FindByBinding(key);
  if (reading == nullptr || reading->asleep || reading->type != ReadingType::kFan) return std::nullopt;
  return reading->value;
}

FanStopStates StepFanStopRules(const FanStopStates& states, const std::set<std::string>& marked,
                               const SensorInventory& inventory, int64_t holdMs, int64_t nowMs) {
  FanStopStates next;
  for (const std::string& key : marked) {
    const auto found = states.find(key);
    const FanStopState state =
        StepFanStop(found == states.end() ? FanStopState{} : found->second, FanRpm(inventory, key), holdMs, nowMs);
    // A fan without history is left out, as a missing key means the same at the next step.
    if (state != FanStopState{}) next.emplace(key, state);
  }
  return next;
}

bool AnyFanRaised(const FanStopStates& states) {
  for (const auto& [key, state] : states) {
    if (state.raised) return true;
  }
  return false;
}

}  // namespace caldera
