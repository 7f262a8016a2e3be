#pragma once
// Nuvoton NCT677x hardware monitor: four channels filled from a list of
// banked temperature registers according to each register's source code.
#include <array>

#include "sensors/superio/isuperio.h"
#include "sensors/superio/monitor_ports.h"

namespace caldera {

class NCT677X : public ISuperIO {
 public:
  static constexpr int kEntries = 9;

  // Checks the vendor word 0x5CA3; chip 0xC560 with the right vendor uses
  // its own register list for entries 0-6.
  NCT677X(OlsApi& api, uint16_t chipId, uint8_t revision, uint16_t base);

  uint8_t ReadGPIO(int) override { return 0; }
  void WriteGPIO(int, uint8_t) override {}
  float GetTemperature(int index) override;
  // Reads the entries from the last down to 0 (7 entries on 0xC560, else
  // 9): half degrees from the temperature and half-bit registers, -55..125,
  // stored in the channel the entry's source code names for this chip.
  void Update() override;
  int GetTemperatureCount() override { return 4; }
  uint8_t revision() const { return revision_; }

 private:
  void Store(uint8_t source, float t);

  MonitorPorts ports_;
  uint16_t chipId_;
  uint8_t revision_;
  std::array<uint16_t, kEntries> temperatureRegister_;
  std::array<uint16_t, kEntries> halfRegister_;
  std::array<int, kEntries> halfBit_;
  std::array<uint16_t, kEntries> sourceRegister_;
  float temperatures_[4] = {0, 0, 0, 0};
};

}  // namespace caldera
