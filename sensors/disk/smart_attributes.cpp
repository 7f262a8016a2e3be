/*
 * Walks the 12-byte entries of SMART blocks and reduces them to temperatures and power-on hours.
 * ParseSmartAttributes has to run before ApplySmartThresholds, which only updates attributes
 * already listed and ignores other ids. ReadTemperatureAttributes needs just the parsed list, not
 * the thresholds.
 */
#include "sensors/disk/smart_attributes.h"

#include <algorithm>

namespace caldera {
namespace {

constexpr std::size_t kRevisionBytes = 2, kEntryBytes = 12;

template <typename Visit>
void ForEachEntry(std::span<const uint8_t> data, Visit visit) {
  for (int slot = 0; slot < kSmartAttributeSlots; ++slot) {
    const std::size_t at = kRevisionBytes + std::size_t(slot) * kEntryBytes;
    // Keeps each visited span a full 12 bytes: a 100-byte block gives 8 entries, the last ending
    // at byte 98.
    if (at + kEntryBytes > data.size()) return;
    visit(data.subspan(at, kEntryBytes));
  }
}

}  // namespace

std::vector<SmartAttribute> ParseSmartAttributes(std::span<const uint8_t> data) {
  std::vector<SmartAttribute> attributes;
  ForEachEntry(data, [&](std::span<const uint8_t> e) {
    if (e[0] == 0) return;
    attributes.push_back({e[0], uint32_t(e[5]) | uint32_t(e[6]) << 8, e[3], e[4], -1});
  });
  return attributes;
}

void ApplySmartThresholds(std::span<const uint8_t> thresholds, std::vector<SmartAttribute>& attributes) {
  ForEachEntry(thresholds, [&](std::span<const uint8_t> e) {
    if (e[0] == 0) return;
    // No early exit, so attributes that repeat an id all receive the threshold.
    for (auto& a : attributes) {
      if (a.id == e[0]) a.threshold = e[1];
    }
  });
}

bool IsTemperatureAttribute(uint8_t id) {
  return std::find(std::begin(kTemperatureAttributes), std::end(kTemperatureAttributes), id) !=
         std::end(kTemperatureAttributes);
}

DiskAttributeReading ReadTemperatureAttributes(const std::vector<SmartAttribute>& attributes) {
  DiskAttributeReading reading;
  for (const auto& a : attributes) {
    reading.idSum += a.id;
    const int raw = int(a.raw);
    if (a.id == kAttributePowerOnHours) {
      reading.hasPowerOnHours = true;
      reading.powerOnHours = raw;
    } else if (IsTemperatureAttribute(a.id)) {
      reading.hasLastRaw = true;
      reading.lastRaw = raw;
      // A raw value of 0 or 200 still counts as lastRaw but adds no sample.
      if (raw >= kMinDiskTemperature && raw <= kMaxDiskTemperature) reading.temperatures.push_back(raw);
    }
  }
  return reading;
}

}  // namespace caldera
