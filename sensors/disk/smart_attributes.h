#pragma once
// The SMART attribute data a drive returns for SMART READ DATA and SMART READ
// THRESHOLDS (512 bytes each), and the rule that takes temperatures and
// power-on hours from it.
#include <cstdint>
#include <span>
#include <vector>

namespace caldera {

inline constexpr std::size_t kSmartBlockBytes = 512;
inline constexpr int kSmartAttributeSlots = 30;

inline constexpr uint8_t kAttributePowerOnHours = 9;
inline constexpr uint8_t kTemperatureAttributes[] = {190, 194, 231};  // airflow, temperature, temperature (SSD)
inline constexpr int kMinDiskTemperature = 1, kMaxDiskTemperature = 149;

struct SmartAttribute {
  uint8_t id = 0;
  uint32_t raw = 0;  // raw bytes 0-1 only (little-endian), so at most 65535
  uint8_t current = 0;
  uint8_t worst = 0;
  int32_t threshold = -1;  // -1 until a thresholds block supplies it
  bool operator==(const SmartAttribute&) const = default;
};

// The attributes of a SMART READ DATA block (2-byte revision, then 30 entries of
// 12 bytes: id, 2 flag bytes, current, worst, 6 raw bytes, reserved), in slot
// order; entries with id 0 are left out. A block shorter than 512 bytes gives
// only the entries it holds completely.
std::vector<SmartAttribute> ParseSmartAttributes(std::span<const uint8_t> data);

// Fills each attribute's threshold from a SMART READ THRESHOLDS block (same
// layout: id, threshold, 10 reserved bytes) by id.
void ApplySmartThresholds(std::span<const uint8_t> thresholds, std::vector<SmartAttribute>& attributes);

bool IsTemperatureAttribute(uint8_t id);

// What one disk's attributes give, scanned in slot order.
struct DiskAttributeReading {
  std::vector<int> temperatures;  // each temperature attribute in range is one sample, in order
  bool hasLastRaw = false;
  int lastRaw = 0;  // raw of the last temperature attribute, in range or not
  bool hasPowerOnHours = false;
  int powerOnHours = 0;  // raw of the last attribute 9
  int idSum = 0;         // sum of all ids: above 0 means the disk gave SMART data
};

DiskAttributeReading ReadTemperatureAttributes(const std::vector<SmartAttribute>& attributes);

}  // namespace caldera
