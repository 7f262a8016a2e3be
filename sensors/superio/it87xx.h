#pragma once
// ITE IT87xx hardware monitor: three temperature channels and, on some
// chips, GPIO pins.
#include "sensors/superio/isuperio.h"
#include "sensors/superio/monitor_ports.h"

namespace caldera {

class IT87XX : public ISuperIO {
 public:
  IT87XX(OlsApi& api, uint16_t chipId, uint16_t base, uint16_t gpioBase, uint8_t version);

  // The byte at GPIO base + index when index is below the chip's GPIO count.
  uint8_t ReadGPIO(int index) override;
  void WriteGPIO(int index, uint8_t value) override;
  float GetTemperature(int index) override;
  // Registers 0x29..0x2B in whole degrees, valid from 1 to 126; a channel
  // whose address register does not read back keeps its old value. The
  // IT8728 reports channel 0 on all three channels.
  void Update() override;
  int GetTemperatureCount() override { return 3; }

  int gpioCount() const { return gpioCount_; }
  uint8_t version() const { return version_; }

  // 5 for 0x8712/0x8716/0x8718/0x8726, 8 for 0x8720/0x8721, else 0.
  static int GpioCountOf(uint16_t chipId);

 private:
  MonitorPorts ports_;
  uint16_t chipId_;
  uint16_t gpioBase_;
  uint8_t version_;
  int gpioCount_;
  float temperatures_[3] = {0, 0, 0};
};

}  // namespace caldera
