#include "sensors/identity/thermal_zone.h"

#include <charconv>

#include "sensors/identity/identity_text.h"
#include "sensors/reading_ranges.h"

namespace caldera {

std::optional<int> ParseMilliCelsius(std::string_view text) {
  text = TrimWhitespace(text);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  if (!IsPhysicalCelsius(value / 1000.0)) return std::nullopt;
  return value;
}

int MilliCelsiusToWhole(int milliCelsius) { return milliCelsius / 1000; }

bool IsCpuThermalZone(std::string_view type) {
  // The package sensor, the CPU zones of ARM and other SoC kernels
  // ("cpu-thermal", "cpu0-thermal", "cpu_thermal", "cpuss0-thermal"), the
  // processor participant of Intel's DPTF ("TCPU", "B0D4") and the DPTF
  // policy zone INT3400, whose "temperature" is no sensor at all.
  constexpr std::string_view kExact[] = {"x86_pkg_temp", "TCPU", "B0D4"};
  constexpr std::string_view kPrefixes[] = {"cpu", "INT3400"};
  for (const auto exact : kExact) {
    if (type == exact) return true;
  }
  for (const auto prefix : kPrefixes) {
    if (type.starts_with(prefix)) return true;
  }
  return false;
}

const ThermalZone* FirstZoneWithReading(const std::vector<ThermalZone>& zones, std::string_view type) {
  const ThermalZone* first = nullptr;
  for (const ThermalZone& zone : zones) {
    if (!zone.milliCelsius || IsCpuThermalZone(zone.type) || (!type.empty() && zone.type != type)) continue;
    if (first == nullptr || zone.index < first->index) first = &zone;
  }
  return first;
}

const ThermalZone* ChooseBoardZone(const std::vector<ThermalZone>& zones) {
  const ThermalZone* zone = FirstZoneWithReading(zones);
  if (zone != nullptr && MilliCelsiusToWhole(*zone->milliCelsius) > 0) return zone;
  if (const ThermalZone* acpi = FirstZoneWithReading(zones, kAcpiThermalZoneType)) return acpi;
  return zone;
}

}  // namespace caldera
