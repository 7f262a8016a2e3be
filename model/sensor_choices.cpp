/*
 * Applies the user's choices to the sensor inventory. PickChosenReading looks up the panel's
 * binding key, refuses readings the panel could not show, and returns the value with its key and
 * display name; an empty result leaves the panel to the automatic rules. Both name functions
 * prefer the user's name and fall back step by step to what the hardware reports.
 */
#include "model/sensor_choices.h"

namespace caldera {
namespace {

// What each panel shows of a temperature, as its built-in rules do.
struct PanelRange {
  SensorPanel kind;
  double above, top;  // above < t < top, or t <= top where the top is included
  bool topIncluded;
};
constexpr PanelRange kPanelRanges[] = {
    {SensorPanel::kCpu, 0, 150, false},
    {SensorPanel::kGpu, 0, 150, false},
    {SensorPanel::kDisk, 0, 100, false},
    {SensorPanel::kBoard, 0, 100, true},
};

// Only the board includes its top: 100 passes there but not for the disk, whose range ends just
// below it.
bool InPanelRange(SensorPanel kind, double celsius) {
  for (const auto& range : kPanelRanges) {
    if (range.kind != kind) continue;
    return celsius > range.above && (celsius < range.top || (range.topIncluded && celsius == range.top));
  }
  return false;
}

}  // namespace

std::optional<ChosenReading> PickChosenReading(const SensorInventory& inventory, const SensorChoices& choices,
                                               SensorPanel kind) {
  const std::string& key = choices.SourceOf(kind);
  if (key.empty()) return std::nullopt;
  const InventoryReading* reading = inventory.FindByBinding(key);
  // The null test must stay first, as the others read through the pointer; the value is tested
  // here so that it can be dereferenced below.
  if (reading == nullptr || reading->asleep || reading->type != ReadingType::kTemp || !reading->value) {
    return std::nullopt;
  }
  if (!InPanelRange(kind, *reading->value)) return std::nullopt;
  return ChosenReading{float(*reading->value), key, DisplayName(*reading, choices)};
}

std::string DisplayName(const InventoryReading& reading, const SensorChoices& choices) {
  const auto named = choices.readingNames.find(reading.bindingKey());
  // A stored but empty name counts as no name, so clearing it brings the label back.
  if (named != choices.readingNames.end() && !named->second.empty()) return named->second;
  return reading.label.empty() ? reading.sensor : reading.label;
}

std::string DisplayChipName(const InventoryReading& reading, const SensorChoices& choices) {
  const auto named = choices.chipNames.find(reading.chipBindingKey());
  if (named != choices.chipNames.end() && !named->second.empty()) return named->second;
  return reading.chipName.empty() ? reading.chip : reading.chipName;
}

}  // namespace caldera
