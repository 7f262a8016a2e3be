/*
 * Plays a Super I/O chip by answering single port reads and writes from in-memory state. Read and
 * Write route a port to the index, data, monitor address or monitor data handler. The index port
 * first matches an entry key byte by byte; once the key is complete, it latches a register number
 * that the data port acts on. The monitor ports answer in either mode, using a latched address and
 * bank to look up a sparse register map. Handles has to be asked first, because a port that
 * matches nothing else falls through to the monitor data register.
 */
#include "tests/sensors/superio/superio_chip_emulator.h"

#include <array>

namespace caldera::test {
namespace {

constexpr uint8_t kExitKey = 0xAA;

}  // namespace

bool SuperIOChipEmulator::Handles(uint16_t port) const {
  if (port == config_.indexPort || port == dataPort()) return true;
  return config_.monitorBase != 0 && (port == config_.monitorBase + 5 || port == config_.monitorBase + 6);
}

void SuperIOChipEmulator::WriteIndex(uint8_t value) {
  if (configMode_) {
    if (config_.keys == EntryKeys::kWinbond && value == kExitKey) {
      configMode_ = false;
      ++exits_;
      return;
    }
    selected_ = value;
    return;
  }
  const std::array<uint8_t, 4> iteKeys = {0x87, 0x01, 0x55, config_.indexPort == 0x4E ? uint8_t{0xAA} : uint8_t{0x55}};
  const std::array<uint8_t, 2> winbondKeys = {0x87, 0x87};
  const uint8_t* keys = config_.keys == EntryKeys::kIte ? iteKeys.data() : winbondKeys.data();
  const int length = config_.keys == EntryKeys::kIte ? 4 : 2;
  if (value == keys[keyStep_]) {
    if (++keyStep_ == length) {
      configMode_ = true;
      keyStep_ = 0;
    }
  } else {
    // A wrong byte restarts the match but may itself be the first key byte. With the ITE key, 0x87
    // 0x87 0x01 0x55 0x55 on port 0x2E still enters, because the second 0x87 leaves keyStep_ at 1.
    keyStep_ = value == keys[0] ? 1 : 0;
  }
}

void SuperIOChipEmulator::WriteConfigData(uint8_t value) {
  if (!configMode_) return;
  if (selected_ == 0x07) ldn_ = value;
  if (selected_ == 0x02 && config_.keys == EntryKeys::kIte && (value & 0x02) != 0) {
    configMode_ = false;
    ++exits_;
  }
}

uint8_t SuperIOChipEmulator::ReadConfigData() {
  if (!configMode_) return 0xFF;  // the chip listens for its key only
  const bool monitorDevice = ldn_ == config_.monitorLdn;
  const bool gpioDevice = config_.keys == EntryKeys::kIte && ldn_ == config_.gpioLdn;
  switch (selected_) {
    case 0x07: return ldn_;
    case 0x20: return config_.id;
    case 0x21: return config_.revision;
    case 0x22: return config_.reg22;
    case 0x23: return static_cast<uint8_t>(config_.vendor >> 8);
    case 0x24: return static_cast<uint8_t>(config_.vendor);
    case 0x60: return monitorDevice ? static_cast<uint8_t>(config_.reportedBase >> 8) : 0;
    case 0x61:
      if (!monitorDevice) return 0;
      ++baseLowReads_;
      // The counter is raised before the test, so odd reads return the true low byte and even
      // reads add 8: a base of 0x0290 reads 0x90, then 0x98.
      return static_cast<uint8_t>(config_.reportedBase + (config_.unstableBase && baseLowReads_ % 2 == 0 ? 8 : 0));
    case 0x62: return gpioDevice ? static_cast<uint8_t>(config_.gpioBase >> 8) : 0;
    case 0x63: return gpioDevice ? static_cast<uint8_t>(config_.gpioBase) : 0;
    default: return 0;
  }
}

uint16_t SuperIOChipEmulator::MonitorKey(uint8_t reg) const {
  switch (config_.banking) {
    case MonitorBanking::kFlat: return reg;
    // Only 0x50-0x5F is banked: bank 1 turns 0x50 into key 0x150, while 0x27 stays 0x027 in every
    // bank.
    case MonitorBanking::kWinbond: return (reg >= 0x50 && reg <= 0x5F) ? uint16_t((bank_ & 0x07) << 8 | reg) : reg;
    case MonitorBanking::kNuvoton: return static_cast<uint16_t>((bank_ & 0x0F) << 8 | reg);
  }
  return reg;
}

uint8_t SuperIOChipEmulator::ReadMonitor() {
  if (config_.banking != MonitorBanking::kFlat) {
    if (address_ == 0x4E) return bank_;
    const bool vendorVisible = config_.banking == MonitorBanking::kWinbond || (bank_ & 0x0F) == 0;
    if (address_ == 0x4F && vendorVisible) {
      // Bit 7 of the bank register picks the half of the vendor word: with 0x5CA3, bank 0x80 reads
      // 0x5C and bank 0x00 reads 0xA3.
      return static_cast<uint8_t>((bank_ & 0x80) ? config_.monitorVendor >> 8 : config_.monitorVendor);
    }
  }
  const auto it = monitor_.find(MonitorKey(address_));
  return it == monitor_.end() ? 0 : it->second;
}

void SuperIOChipEmulator::WriteMonitor(uint8_t value) {
  if (config_.banking != MonitorBanking::kFlat && address_ == 0x4E) {
    bank_ = value;
    return;
  }
  monitor_[MonitorKey(address_)] = value;
}

uint8_t SuperIOChipEmulator::Read(uint16_t port) {
  if (port == config_.indexPort) return configMode_ ? selected_ : 0xFF;
  if (port == dataPort()) return ReadConfigData();
  if (port == config_.monitorBase + 5) return refused_.count(address_) ? 0xFF : address_;
  return ReadMonitor();
}

void SuperIOChipEmulator::Write(uint16_t port, uint8_t value) {
  if (port == config_.indexPort) WriteIndex(value);
  else if (port == dataPort()) WriteConfigData(value);
  else if (port == config_.monitorBase + 5) address_ = value;
  else WriteMonitor(value);
}

}  // namespace caldera::test
