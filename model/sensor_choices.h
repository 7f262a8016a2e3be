#pragma once
// The user's choices over the inventory: which temperature feeds each of the
// four panels ("自动", the empty key, keeps the built-in rules) and the names
// given to readings and chips. Keys are InventoryReading::bindingKey() and
// chipBindingKey(), so a choice survives a renumbering of the hwmon nodes.
#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "model/sensor_inventory.h"

namespace caldera {

enum class SensorPanel { kCpu, kGpu, kDisk, kBoard };
inline constexpr std::size_t kSensorPanelCount = 4;
inline constexpr SensorPanel kSensorPanels[kSensorPanelCount] = {SensorPanel::kCpu, SensorPanel::kGpu,
                                                                 SensorPanel::kDisk, SensorPanel::kBoard};

struct SensorChoices {
  std::array<std::string, kSensorPanelCount> source;  // binding key per panel; empty: automatic
  std::map<std::string, std::string> readingNames;    // binding key -> the user's name
  std::map<std::string, std::string> chipNames;       // chip binding key -> the user's name

  const std::string& SourceOf(SensorPanel kind) const { return source[std::size_t(kind)]; }
};

// The chosen reading as it stands in for its panel's kind in one pass.
struct ChosenReading {
  float celsius = 0;
  std::string key;   // its binding key
  std::string name;  // what the tooltips call it (DisplayName)
};

// The chosen reading for a panel, or none (then the automatic rules decide)
// when nothing is chosen, the reading is missing, asleep, not a temperature or
// outside what the panel shows.
std::optional<ChosenReading> PickChosenReading(const SensorInventory& inventory, const SensorChoices& choices,
                                               SensorPanel kind);

// The user's name, else the chip's label, else the sysfs name ("temp2").
std::string DisplayName(const InventoryReading& reading, const SensorChoices& choices);
// The user's name for the chip, else its driver's name, else its id.
std::string DisplayChipName(const InventoryReading& reading, const SensorChoices& choices);

// The choices as shared between the UI thread, which changes them, and the
// passes on other threads that apply them; and, per panel, the reading the
// last pass applied (empty: the automatic rules), for the tooltips.
class SharedSensorChoices {
 public:
  SensorChoices get() const {
    std::lock_guard lock(mutex_);
    return choices_;
  }
  void set(SensorChoices choices) {
    std::lock_guard lock(mutex_);
    choices_ = std::move(choices);
  }
  // Records what a pass applied; true when it differs from the last pass, so
  // the kind's statistics start afresh instead of mixing two sensors.
  bool Apply(SensorPanel kind, const std::optional<ChosenReading>& chosen) {
    std::lock_guard lock(mutex_);
    auto& applied = applied_[std::size_t(kind)];
    const std::string key = chosen ? chosen->key : std::string();
    const bool changed = applied.key != key;
    applied = chosen.value_or(ChosenReading{});
    return changed;
  }
  // The reading in use for the kind, or none while the automatic rules decide.
  std::optional<ChosenReading> applied(SensorPanel kind) const {
    std::lock_guard lock(mutex_);
    const auto& applied = applied_[std::size_t(kind)];
    if (applied.key.empty()) return std::nullopt;
    return applied;
  }

 private:
  mutable std::mutex mutex_;
  SensorChoices choices_;
  std::array<ChosenReading, kSensorPanelCount> applied_;
};

}  // namespace caldera
