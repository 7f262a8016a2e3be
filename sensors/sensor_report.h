#pragma once
// The one-shot report of `caldera --sensors`: every reading each source found,
// and a line for each source that could not be read and why.
#include <string>
#include <vector>

#include "model/sensor_choices.h"
#include "model/sensor_inventory.h"

namespace caldera {

inline constexpr const char* kCelsiusUnit = "°C";

struct SensorReading {
  std::string kind;    // "cpu", "gpu", "disk", "board", "usage", "memory"
  std::string label;   // "Core 0", "Package", "sda WDC WD10EZEX", ...
  double value = 0;    // degrees Celsius (percent for usage and memory)
  std::string unit;    // "°C", "%", "h", "MiB"
  std::string source;  // "msr", "hwmon:coretemp", "smart", "nvml", ...
};

struct SensorReport {
  std::vector<SensorReading> readings;
  std::vector<std::string> notes;  // "msr: /dev/cpu/0/msr: permission denied"
  std::string hint;                // the advice when no temperature was read, in lines; else empty
  SensorInventory inventory;       // every reading of every source, with its stable id
  SensorChoices choices;           // the user's names for readings and chips
};

// Any reading in degrees Celsius (usage and memory do not count).
bool HasTemperatureReading(const SensorReport& report);

// The text ends with the hint after an empty line; the JSON carries it as
// "hint" when there is one.
// The text has one line per reading, then one per inventory reading
// ("id  label  value unit  limits  (driver)"); the JSON lists both kinds in
// "readings", an inventory reading adding id, chip, sensor and type.
std::string FormatReportText(const SensorReport& report);
// A reading or chip the user named shows the name before the chip's own label
// ("插槽 (Tctl)"); the JSON adds "name" and "chip_label", empty where unnamed.
// The inventory part of the text: a heading and one line per reading; empty
// for an empty inventory.
std::string FormatInventoryText(const SensorInventory& inventory, const SensorChoices& choices = {});
std::string FormatReportJson(const SensorReport& report);

}  // namespace caldera
