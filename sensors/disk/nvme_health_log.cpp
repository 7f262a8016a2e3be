/*
 * Decodes a health log block into NvmeHealth; Word and Counter128 index the span without checks of
 * their own, so both depend on ParseNvmeHealthLog first refusing a block under 512 bytes, which
 * also leaves the caller's struct untouched.
 */
#include "sensors/disk/nvme_health_log.h"

#include <limits>

namespace caldera {
namespace {

constexpr std::size_t kTemperatureAt = 1, kPowerOnHoursAt = 128, kCounterBytes = 16, kSensorsAt = 200;

int Word(std::span<const uint8_t> log, std::size_t at) { return log[at] | log[at + 1] << 8; }

// A 128-bit little-endian counter, saturated to the range of int64_t.
int64_t Counter128(std::span<const uint8_t> log, std::size_t at) {
  for (std::size_t i = 8; i < kCounterBytes; ++i) {
    if (log[at + i] != 0) return std::numeric_limits<int64_t>::max();
  }
  uint64_t value = 0;
  for (std::size_t i = 8; i-- > 0;) value = value << 8 | log[at + i];
  // The upper eight bytes are zero here, yet bit 63 can still be set: 0x8000000000000000 would
  // turn negative in the cast below, so it saturates as well.
  if (value > uint64_t(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  return int64_t(value);
}

}  // namespace

bool ParseNvmeHealthLog(std::span<const uint8_t> log, NvmeHealth& health) {
  if (log.size() < kNvmeHealthLogBytes) return false;
  health = {};
  health.criticalWarning = log[0];
  health.temperatureKelvin = Word(log, kTemperatureAt);
  if (health.temperatureKelvin != 0) health.temperatureCelsius = health.temperatureKelvin - kNvmeKelvinOffset;
  health.powerOnHours = Counter128(log, kPowerOnHoursAt);
  for (std::size_t i = 0; i < health.sensorKelvin.size(); ++i) health.sensorKelvin[i] = Word(log, kSensorsAt + 2 * i);
  return true;
}

}  // namespace caldera
