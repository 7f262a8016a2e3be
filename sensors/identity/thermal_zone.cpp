#include "sensors/identity/thermal_zone.h"

#include <charconv>

#include "sensors/identity/identity_text.h"

namespace caldera {

std::optional<int> ParseMilliCelsius(std::string_view text) {
  text = TrimWhitespace(text);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

int MilliCelsiusToWhole(int milliCelsius) { return milliCelsius / 1000; }

const ThermalZone* FirstZoneWithReading(const std::vector<ThermalZone>& zones, std::string_view type) {
  const ThermalZone* first = nullptr;
  for (const ThermalZone& zone : zones) {
    if (!zone.milliCelsius || (!type.empty() && zone.type != type)) continue;
    if (first == nullptr || zone.index < first->index) first = &zone;
  }
  return first;
}

}  // namespace caldera
