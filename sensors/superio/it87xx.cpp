/*
 * Reads three temperatures and the GPIO bytes of an IT87xx monitor. Update fills the cached
 * channels through the address and data ports, and GetTemperature serves them without touching the
 * chip. GPIO calls are not cached: they go straight to the ports that start at gpioBase_.
 */
#include "sensors/superio/it87xx.h"

namespace caldera {

namespace {
constexpr uint16_t kChipIT8728 = 0x8728;
constexpr uint8_t kFirstTemperatureRegister = 0x29;
}  // namespace

int IT87XX::GpioCountOf(uint16_t chipId) {
  switch (chipId) {
    case 0x8712:
    case 0x8716:
    case 0x8718:
    case 0x8726: return 5;
    case 0x8720:
    case 0x8721: return 8;
    default: return 0;
  }
}

IT87XX::IT87XX(OlsApi& api, uint16_t chipId, uint16_t base, uint16_t gpioBase, uint8_t version)
    : ports_(api, base), chipId_(chipId), gpioBase_(gpioBase), version_(version), gpioCount_(GpioCountOf(chipId)) {}

uint8_t IT87XX::ReadGPIO(int index) {
  if (index < 0 || index >= gpioCount_) return 0;
  return ports_.api().ReadIoPortByte(static_cast<uint16_t>(gpioBase_ + index));
}

void IT87XX::WriteGPIO(int index, uint8_t value) {
  if (index < 0 || index >= gpioCount_) return;
  ports_.api().WriteIoPortByte(static_cast<uint16_t>(gpioBase_ + index), value);
}

float IT87XX::GetTemperature(int index) { return index >= 0 && index < 3 ? temperatures_[index] : 0.0f; }

void IT87XX::Update() {
  OlsApi& api = ports_.api();
  for (int i = 0; i < 3; ++i) {
    const uint8_t reg = static_cast<uint8_t>(kFirstTemperatureRegister + i);
    api.WriteIoPortByte(ports_.addressPort(), reg);
    const uint8_t v = api.ReadIoPortByte(ports_.dataPort());
    if (api.ReadIoPortByte(ports_.addressPort()) != reg) continue;  // the chip did not take the address
    // Whole degrees; a byte outside 1 to 126, such as 0xFF, is stored as 0, meaning no reading.
    temperatures_[i] = (v >= 1 && v <= 126) ? v : 0;
    // Sits inside the loop because passes 1 and 2 store their own registers first and must be
    // overwritten again. While channel 0 is 0 nothing is copied.
    if (chipId_ == kChipIT8728 && temperatures_[0] > 0) {
      temperatures_[1] = temperatures_[0];
      temperatures_[2] = temperatures_[0];
    }
  }
}

}  // namespace caldera
