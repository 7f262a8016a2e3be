#pragma once
// Fintek F718xx hardware monitor: three temperature channels.
#include "sensors/superio/isuperio.h"
#include "sensors/superio/monitor_ports.h"

namespace caldera {

class F718XX : public ISuperIO {
 public:
  F718XX(OlsApi& api, uint16_t chipId, uint16_t base);

  uint8_t ReadGPIO(int) override { return 0; }
  void WriteGPIO(int, uint8_t) override {}
  float GetTemperature(int index) override;
  // Chip 0x0507: 11-bit readings from registers 0x70/0x71 + 2i in the mode of
  // register 0x69 (0xBB and 0xCC mean no sensor). Other chips: register
  // 0x72 + 2i in whole degrees, valid from 1 to 126.
  void Update() override;
  int GetTemperatureCount() override { return 3; }

 private:
  float ReadF71858(int channel);
  MonitorPorts ports_;
  uint16_t chipId_;
  float temperatures_[3] = {0, 0, 0};
};

}  // namespace caldera
