#pragma once
// The NVMe SMART / Health Information log page (log identifier 02h, 512 bytes).
#include <array>
#include <cstdint>
#include <span>

namespace caldera {

inline constexpr std::size_t kNvmeHealthLogBytes = 512;
inline constexpr uint8_t kNvmeHealthLogId = 0x02;
inline constexpr int kNvmeTemperatureSensors = 8;  // "Temperature Sensor 1" .. 8, beside the composite
inline constexpr int kNvmeKelvinOffset = 273;

struct NvmeHealth {
  uint8_t criticalWarning = 0;
  int temperatureKelvin = 0;   // composite temperature; 0 when the controller reports none
  int temperatureCelsius = 0;  // kelvin - 273, 0 when none
  int64_t powerOnHours = 0;    // bytes 128-143, saturated at INT64_MAX
  // Temperature sensor N at index N - 1 (bytes 200 + 2 * (N - 1)); 0 where not implemented.
  std::array<int, kNvmeTemperatureSensors> sensorKelvin{};
};

// Decodes a log page; false when the block is shorter than a log page.
bool ParseNvmeHealthLog(std::span<const uint8_t> log, NvmeHealth& health);

}  // namespace caldera
