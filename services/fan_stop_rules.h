#pragma once
// When the "fan stopped" alarm raises and clears a fan the user marked, as
// pure functions of its readings and the time. A fan counts only once it has
// been seen turning (more than 0 RPM): one that never turns is left alone. A
// turning fan that reads 0 for the hold time raises; it clears as soon as it
// turns again. A fan without a reading (gone from the inventory, asleep,
// unreadable) or no longer marked clears and is forgotten, so it must be
// seen turning again before it can raise.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "model/sensor_inventory.h"

namespace caldera {

struct FanStopState {
  bool seenTurning = false;
  std::optional<int64_t> stoppedSinceMs;
  bool raised = false;
  bool operator==(const FanStopState&) const = default;
};
using FanStopStates = std::map<std::string, FanStopState>;  // by the fan's binding key

// rpm: none when the fan gives no reading this time.
FanStopState StepFanStop(FanStopState state, std::optional<double> rpm, int64_t holdMs, int64_t nowMs);

// The fan's reading in the inventory by binding key: none when it is missing,
// asleep, not a fan or gives no number.
std::optional<double> FanRpm(const SensorInventory& inventory, const std::string& key);

// Every marked fan one step on; the unmarked and the vanished are left out.
FanStopStates StepFanStopRules(const FanStopStates& states, const std::set<std::string>& marked,
                               const SensorInventory& inventory, int64_t holdMs, int64_t nowMs);

bool AnyFanRaised(const FanStopStates& states);

}  // namespace caldera
