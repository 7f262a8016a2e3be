#pragma once
// A Super I/O chip at port level: the configuration index/data pair with
// its enter/exit keys, global and per-logical-device configuration
// registers, and the hardware monitor at base + 5 / base + 6 with the
// family's register banking.
#include <cstdint>
#include <map>

#include "tests/sensors/hw/simulated_ols_api.h"

namespace caldera::test {

enum class EntryKeys {
  kWinbond,  // 0x87 0x87 to enter, 0xAA to the index port to leave (Winbond, Nuvoton, Fintek)
  kIte,      // 0x87 0x01 0x55 0x55 (0x55 0xAA at 0x4E) to enter, 0x02 to register 0x02 to leave
};

enum class MonitorBanking {
  kFlat,     // 256 registers (Fintek, ITE)
  kWinbond,  // register 0x4E bits 0-2 select the bank of 0x50-0x5F; 0x4F vendor byte by bit 7
  kNuvoton,  // register 0x4E bits 0-3 select the bank of every register; 0x4F of bank 0 vendor byte
};

struct ChipConfig {
  uint16_t indexPort = 0x2E;
  EntryKeys keys = EntryKeys::kWinbond;
  uint8_t id = 0;        // configuration register 0x20
  uint8_t revision = 0;  // register 0x21
  uint8_t reg22 = 0;     // register 0x22 (ITE version)
  uint16_t vendor = 0;   // registers 0x23/0x24 (Fintek vendor word)
  uint8_t monitorLdn = 0x0B;
  uint16_t reportedBase = 0;  // what registers 0x60/0x61 of the monitor device say
  uint8_t gpioLdn = 0x07;
  uint16_t gpioBase = 0;      // registers 0x62/0x63 of the GPIO device (ITE)
  bool unstableBase = false;  // every second read of register 0x61 differs
  uint16_t monitorBase = 0;   // where the monitor ports really answer (0: none)
  MonitorBanking banking = MonitorBanking::kFlat;
  uint16_t monitorVendor = 0x5CA3;  // Winbond/Nuvoton vendor word at 0x4F
};

class SuperIOChipEmulator : public PortDevice {
 public:
  explicit SuperIOChipEmulator(ChipConfig config) : config_(config) {}

  bool Handles(uint16_t port) const override;
  uint8_t Read(uint16_t port) override;
  void Write(uint16_t port, uint8_t value) override;

  // A hardware-monitor register; bank << 8 | register for banked chips.
  void SetRegister(uint16_t bankAndRegister, uint8_t value) { monitor_[bankAndRegister] = value; }
  // The address register stops latching this register (reads back 0xFF).
  void RefuseAddress(uint8_t reg) { refused_[reg] = true; }
  bool inConfigMode() const { return configMode_; }
  int exits() const { return exits_; }

 private:
  uint16_t dataPort() const { return static_cast<uint16_t>(config_.indexPort + 1); }
  void WriteIndex(uint8_t value);
  void WriteConfigData(uint8_t value);
  uint8_t ReadConfigData();
  uint16_t MonitorKey(uint8_t reg) const;
  uint8_t ReadMonitor();
  void WriteMonitor(uint8_t value);

  ChipConfig config_;
  int keyStep_ = 0;
  bool configMode_ = false;
  int exits_ = 0;
  uint8_t selected_ = 0;
  uint8_t ldn_ = 0;
  int baseLowReads_ = 0;
  uint8_t address_ = 0;
  uint8_t bank_ = 0;
  std::map<uint16_t, uint8_t> monitor_;
  std::map<uint8_t, bool> refused_;
};

}  // namespace caldera::test
