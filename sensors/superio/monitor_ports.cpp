/*
 * Accesses monitor registers by writing the register number to the address port and then using the
 * data port. The bank selected by one call stays selected for the next.
 */
#include "sensors/superio/monitor_ports.h"

namespace caldera {

namespace {
constexpr uint8_t kBankSelect = 0x4E;
constexpr uint8_t kVendorId = 0x4F;
}  // namespace

uint8_t MonitorPorts::Read(uint8_t reg) {
  api_.WriteIoPortByte(addressPort(), reg);
  return api_.ReadIoPortByte(dataPort());
}

void MonitorPorts::Write(uint8_t reg, uint8_t value) {
  api_.WriteIoPortByte(addressPort(), reg);
  api_.WriteIoPortByte(dataPort(), value);
}

uint8_t MonitorPorts::ReadBanked(uint8_t bank, uint8_t reg) {
  Write(kBankSelect, bank);
  return Read(reg);
}

// Leaves the bank register at 0. Bytes 0x5C and then 0xA3 give 0x5CA3.
uint16_t MonitorPorts::ReadWinbondVendor() {
  Write(kBankSelect, 0x80);
  const uint8_t high = Read(kVendorId);
  Write(kBankSelect, 0x00);
  const uint8_t low = Read(kVendorId);
  return static_cast<uint16_t>(high << 8 | low);
}

}  // namespace caldera
