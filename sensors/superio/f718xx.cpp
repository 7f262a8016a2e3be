/*
 * Reads three temperatures from the chip's monitor registers into a cache on Update;
 * GetTemperature only returns the cached values, and 0 for an index outside 0..2.
 */
#include "sensors/superio/f718xx.h"

namespace caldera {

namespace {
constexpr uint16_t kChipF71858 = 0x0507;
}

F718XX::F718XX(OlsApi& api, uint16_t chipId, uint16_t base) : ports_(api, base), chipId_(chipId) {}

float F718XX::GetTemperature(int index) { return index >= 0 && index < 3 ? temperatures_[index] : 0.0f; }

float F718XX::ReadF71858(int channel) {
  const uint32_t mode = ports_.Read(0x69) & 0x03;
  const uint32_t high = ports_.Read(static_cast<uint8_t>(0x70 + 2 * channel));
  const uint32_t low = ports_.Read(static_cast<uint8_t>(0x71 + 2 * channel));
  if (high == 0xBB || high == 0xCC) return 0;
  uint32_t extra = 0;
  if (mode == 2) extra = (high & 0x80) << 8;
  if (mode == 3) extra = (low & 0x01) << 15;
  uint32_t bits = (high << 7) | extra;
  bits = (bits & ~0x0Fu) | ((low >> 1) & 0x70);
  // The bits are in units of 1/128 degree: high 0x2D and low 0x80 give 5760 + 64 = 5824, or 45.5.
  // In mode 2 the copied sign bit makes high 0xFF with low 0 read as -1.
  return static_cast<float>(static_cast<int16_t>(bits & 0xFFFF)) * 0.0078125f;
}

void F718XX::Update() {
  for (int i = 0; i < 3; ++i) {
    if (chipId_ == kChipF71858) {
      temperatures_[i] = ReadF71858(i);
      continue;
    }
    const uint8_t v = ports_.Read(static_cast<uint8_t>(0x72 + 2 * i));
    temperatures_[i] = (v >= 1 && v <= 126) ? v : 0;
  }
}

}  // namespace caldera
