#pragma once
// Winbond W836xx hardware monitor: three temperature channels, any of which
// may be a PECI reading that this driver does not report.
#include "sensors/superio/isuperio.h"
#include "sensors/superio/monitor_ports.h"

namespace caldera {

class W836XX : public ISuperIO {
 public:
  // Checks the vendor word 0x5CA3 and, when it matches, reads which channels
  // are PECI from bank 0 register 0x49 (chips 0xA020/0xB070: bits 0-2 and
  // 4-6; chips 0xA510/0xB350: bits 2 and 6; others: none).
  W836XX(OlsApi& api, uint16_t chipId, uint8_t revision, uint16_t base);

  uint8_t ReadGPIO(int) override { return 0; }
  void WriteGPIO(int, uint8_t) override {}
  float GetTemperature(int index) override;
  // Channel 0: bank 1 0x50/0x51, 1: bank 2 0x50/0x51 (half degrees), 2: bank
  // 0 0x27. Readings outside -55..125 and PECI channels give 0.
  void Update() override;
  int GetTemperatureCount() override { return 3; }
  uint8_t revision() const { return revision_; }

  bool isPeci(int index) const { return index >= 0 && index < 3 && peci_[index]; }

 private:
  MonitorPorts ports_;
  uint16_t chipId_;
  uint8_t revision_;
  float temperatures_[3] = {0, 0, 0};
  bool peci_[3] = {false, false, false};
};

}  // namespace caldera
