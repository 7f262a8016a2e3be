/*
 * Reads the thermal zone folders into a list sorted by number, from which both probes take their
 * zone through FirstZoneWithReading. Nothing is cached: each probe lists and reads the folders
 * again.
 */
#include "sensors/identity/thermal_zone.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "sensors/identity/identity_text.h"
#include "sensors/system_file.h"

namespace caldera {
namespace {

constexpr std::string_view kZonePrefix = "thermal_zone";

std::optional<int> ZoneIndex(const std::string& name) {
  if (name.size() <= kZonePrefix.size() || name.compare(0, kZonePrefix.size(), kZonePrefix) != 0) return std::nullopt;
  int index = 0;
  const char* begin = name.data() + kZonePrefix.size();
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(begin, end, index);
  // The number must run to the end of the name: "thermal_zone10" gives 10, "thermal_zone1x" is
  // refused. from_chars accepts a minus sign, hence the test for negative numbers, and reports one
  // too large for int through ec.
  if (ec != std::errc() || ptr != end || index < 0) return std::nullopt;
  return index;
}

ThermalZone ReadZone(const std::filesystem::path& dir, int index) {
  ThermalZone zone;
  zone.index = index;
  std::string text;
  if (ReadWholeFile((dir / "type").string(), text)) zone.type = std::string(TrimWhitespace(text));
  // A temp that is unreadable or malformed leaves milliCelsius empty; the zone stays in the list
  // and FirstZoneWithReading passes over it.
  if (ReadWholeFile((dir / "temp").string(), text)) zone.milliCelsius = ParseMilliCelsius(text);
  return zone;
}

bool ReadFirstZone(const SystemRoot& root, std::string_view type, int& celsius) {
  const auto zones = ListThermalZones(root);
  if (!zones) return false;
  if (const ThermalZone* zone = FirstZoneWithReading(*zones, type)) celsius = MilliCelsiusToWhole(*zone->milliCelsius);
  return true;
}

}  // namespace

std::optional<std::vector<ThermalZone>> ListThermalZones(const SystemRoot& root) {
  std::error_code ec;
  std::filesystem::directory_iterator it(root.Path("/sys/class/thermal"), ec);
  if (ec) return std::nullopt;
  std::vector<ThermalZone> zones;
  // An error while stepping ends the loop and keeps the zones read so far; only a failed open
  // gives nullopt.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const auto& path = it->path();
    if (auto index = ZoneIndex(path.filename().string())) zones.push_back(ReadZone(path, *index));
  }
  // Directory iteration has no defined order.
  std::sort(zones.begin(), zones.end(), [](const ThermalZone& a, const ThermalZone& b) { return a.index < b.index; });
  return zones;
}

bool ReadTemperatureProbe(const SystemRoot& root, int& celsius) { return ReadFirstZone(root, {}, celsius); }

bool ReadAcpiThermalZone(const SystemRoot& root, int& celsius) {
  return ReadFirstZone(root, kAcpiThermalZoneType, celsius);
}

}  // namespace caldera
