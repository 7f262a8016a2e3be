// The parts of the hwmon model that need no file access.
#include "sensors/hwmon/hwmon.h"

#include <charconv>

#include "sensors/reading_ranges.h"

namespace caldera {

std::optional<double> ParseMillidegrees(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be one integer. from_chars stops at the first character it cannot
  // use, so "45000x" leaves end short and is refused, as is a number too large for long long.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const double celsius = double(value) / 1000.0;
  if (!IsPhysicalCelsius(celsius)) return std::nullopt;
  return celsius;
}

std::optional<double> TemperatureByLabel(const HwmonDevice& device, std::string_view label) {
  // Labels are compared exactly, and the first match in stored order wins when two inputs share
  // one.
  for (const auto& t : device.temperatures) {
    if (t.label == label) return t.celsius;
  }
  return std::nullopt;
}

}  // namespace caldera
