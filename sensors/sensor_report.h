#pragma once
// The one-shot report of `caldera --sensors`: every reading each source found,
// and a line for each source that could not be read and why.
#include <string>
#include <vector>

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
};

// Any reading in degrees Celsius (usage and memory do not count).
bool HasTemperatureReading(const SensorReport& report);

// The text ends with the hint after an empty line; the JSON carries it as
// "hint" when there is one.
std::string FormatReportText(const SensorReport& report);
std::string FormatReportJson(const SensorReport& report);

}  // namespace caldera
