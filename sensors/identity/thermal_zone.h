#pragma once
// Board-temperature fallbacks from the kernel's thermal zones
// (/sys/class/thermal/thermal_zoneN/{type,temp}, temp in millidegrees).
// Values are whole degrees Celsius; 0 or less means no reading, judged by
// the caller.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

inline constexpr std::string_view kAcpiThermalZoneType = "acpitz";

struct ThermalZone {
  int index = 0;                    // N of thermal_zoneN
  std::string type;                 // "acpitz", "x86_pkg_temp", "pch_skylake", ...
  std::optional<int> milliCelsius;  // nullopt when temp could not be read
};

// A temp file's text ("45000\n") as millidegrees; nullopt when malformed.
std::optional<int> ParseMilliCelsius(std::string_view text);

// Millidegrees to whole degrees, truncated toward zero (-500 gives 0).
int MilliCelsiusToWhole(int milliCelsius);

// True for a zone that measures the processor, not the board.
bool IsCpuThermalZone(std::string_view type);

// The lowest-numbered zone that has a reading, is no CPU zone and, when type
// is not empty, has that type; nullptr when there is none.
const ThermalZone* FirstZoneWithReading(const std::vector<ThermalZone>& zones, std::string_view type = {});

// The zone the board fallback takes, as ReadTemperatureProbe and then
// ReadAcpiThermalZone try it: the first board zone, else, when that reads 0
// or less, the first ACPI zone. nullptr when no board zone has a reading.
const ThermalZone* ChooseBoardZone(const std::vector<ThermalZone>& zones);

// All thermal zones below root, ordered by number; nullopt when the thermal
// class folder cannot be opened.
std::optional<std::vector<ThermalZone>> ListThermalZones(const SystemRoot& root);

// The first thermal zone with a reading that is no CPU zone. Returns false when the
// thermal class cannot be read; true otherwise, with celsius set only when a
// zone has a reading.
bool ReadTemperatureProbe(const SystemRoot& root, int& celsius);

// The same over the ACPI thermal zones (type "acpitz") only.
bool ReadAcpiThermalZone(const SystemRoot& root, int& celsius);

}  // namespace caldera
