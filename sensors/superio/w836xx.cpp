/*
 * Reads three temperatures from banked registers and caches them for GetTemperature. The
 * constructor settles which channels are PECI; Update still reads those but stores 0 for them.
 */
#include "sensors/superio/w836xx.h"

namespace caldera {

namespace {
constexpr uint8_t kTemperatureRegister[3] = {0x50, 0x50, 0x27};
constexpr uint8_t kTemperatureBank[3] = {1, 2, 0};
constexpr uint8_t kPeciFlagsRegister = 0x49;
}  // namespace

W836XX::W836XX(OlsApi& api, uint16_t chipId, uint8_t revision, uint16_t base)
    : ports_(api, base), chipId_(chipId), revision_(revision) {
  // With another vendor word the PECI flags stay false, so no channel is suppressed on their
  // account.
  if (ports_.ReadWinbondVendor() != kWinbondVendorId) return;
  const uint8_t flags = ports_.ReadBanked(0, kPeciFlagsRegister);
  switch (chipId_) {
    case 0xA020:
    case 0xB070:
      peci_[0] = (flags & 0x07) != 0;
      peci_[1] = (flags & 0x70) != 0;
      break;
    case 0xA510:
    case 0xB350:
      peci_[0] = (flags & 0x04) != 0;
      peci_[1] = (flags & 0x40) != 0;
      break;
    default: break;
  }
}

float W836XX::GetTemperature(int index) { return index >= 0 && index < 3 ? temperatures_[index] : 0.0f; }

void W836XX::Update() {
  for (int i = 0; i < 3; ++i) {
    const uint8_t bank = kTemperatureBank[i];
    const uint8_t reg = kTemperatureRegister[i];
    uint32_t v = uint32_t(ports_.ReadBanked(bank, reg)) * 2;
    // Bit 7 of the next register is the half degree: 40 doubled is 80, the bit makes it 81, and
    // the result is 40.5. The bank 0 channel has whole degrees only.
    if (bank > 0) v |= ports_.ReadBanked(bank, static_cast<uint8_t>(reg + 1)) >> 7;
    const float t = static_cast<float>(v) * 0.5f;
    temperatures_[i] = (t >= -55 && t <= 125 && !peci_[i]) ? t : 0.0f;
  }
}

}  // namespace caldera
