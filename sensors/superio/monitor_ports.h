#pragma once
// The hardware monitor of every supported chip is reached through two ports
// above its base address: base + 5 selects a register, base + 6 carries its
// value. Banked chips select the bank through register 0x4E.
#include <cstdint>

#include "sensors/hw/ols_api.h"

namespace caldera {

class MonitorPorts {
 public:
  MonitorPorts(OlsApi& api, uint16_t base) : api_(api), base_(base) {}

  uint16_t addressPort() const { return static_cast<uint16_t>(base_ + 5); }
  uint16_t dataPort() const { return static_cast<uint16_t>(base_ + 6); }

  // Register reg of the current bank.
  uint8_t Read(uint8_t reg);
  void Write(uint8_t reg, uint8_t value);
  // Selects bank (written whole to register 0x4E), then reads reg.
  uint8_t ReadBanked(uint8_t bank, uint8_t reg);
  // A 16-bit table entry: bank in the high byte, register in the low byte.
  uint8_t ReadBanked(uint16_t packed) { return ReadBanked(static_cast<uint8_t>(packed >> 8), packed & 0xFF); }
  // The Winbond/Nuvoton vendor word from register 0x4F: high byte with bit 7
  // of the bank register set, low byte with it clear.
  uint16_t ReadWinbondVendor();

  OlsApi& api() { return api_; }

 private:
  OlsApi& api_;
  uint16_t base_;
};

inline constexpr uint16_t kWinbondVendorId = 0x5CA3;

}  // namespace caldera
