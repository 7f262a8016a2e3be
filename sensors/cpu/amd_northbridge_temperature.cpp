/*
 * Reads the CPU temperature from the northbridge's PCI configuration space. ReadAmdTemperature
 * picks a reader by family, and each reader confirms the device ID before it touches the thermal
 * register. The result is stored only after the register read succeeds, so a false return leaves
 * value as it was.
 */
#include "sensors/cpu/amd_northbridge_temperature.h"

#include <array>

namespace caldera {
namespace {

constexpr uint32_t kAmdVendorId = 0x1022;
constexpr uint32_t kK8DeviceId = 0x1103;
constexpr uint8_t kVendorDeviceRegister = 0x00;
constexpr uint32_t kK8ThermtripRegister = 0xE4;
constexpr uint32_t kReportedTemperatureRegister = 0xA4;

struct FamilyDevice {
  int family;
  uint32_t deviceId;
};
constexpr std::array kFamily10hDevices = {
    FamilyDevice{0x10, 0x1203}, FamilyDevice{0x11, 0x1303}, FamilyDevice{0x12, 0x1703},
    FamilyDevice{0x14, 0x1703}, FamilyDevice{0x15, 0x1603},
};

bool DeviceMatches(OlsApi& api, uint32_t deviceId) {
  // The device ID fills the upper half of the register and the vendor the lower, so 0x1203 must
  // read back as 0x12031022.
  return api.ReadPciConfigDword(kAmdMiscControlAddress, kVendorDeviceRegister) == ((deviceId << 16) | kAmdVendorId);
}

}  // namespace

bool ReadAmdK8Temperature(OlsApi& api, int model, double& value) {
  const bool olderCore = model < 0x69 || model == 0x6C || model == 0x7C || model == 0xC1;
  const int offset = olderCore ? -49 : -28;
  if (!DeviceMatches(api, kK8DeviceId)) return false;
  uint32_t reg = 0;
  if (!api.ReadPciConfigDwordEx(kAmdMiscControlAddress, kK8ThermtripRegister, reg)) return false;
  // A raw byte of 80 with offset -49 gives 31 degrees; a raw 20 with -28 gives -8, stored as 0.
  const int t = static_cast<int>((reg >> 16) & 0xFF) + offset;
  value = t < 0 ? 0 : t;
  return true;
}

bool ReadAmdFamily10hTemperature(OlsApi& api, int family, double& value) {
  uint32_t deviceId = 0;
  for (const auto& entry : kFamily10hDevices) {
    if (entry.family == family) deviceId = entry.deviceId;
  }
  // An ID of 0 means the family is not in the table.
  if (deviceId == 0 || !DeviceMatches(api, deviceId)) return false;
  uint32_t reg = 0;
  if (!api.ReadPciConfigDwordEx(kAmdMiscControlAddress, kReportedTemperatureRegister, reg)) return false;
  // The top 11 bits count eighths: 400 gives 50.0, and the largest, 2047, gives 255.875.
  value = static_cast<double>(reg >> 21) * 0.125;
  return true;
}

bool HasNorthbridgeSensor(int family) {
  if (family == 0x0F) return true;
  for (const auto& entry : kFamily10hDevices) {
    if (entry.family == family) return true;
  }
  return false;
}

bool ReadAmdTemperature(OlsApi& api, int family, int model, double& value) {
  if (family == 0x0F) return ReadAmdK8Temperature(api, model, value);
  for (const auto& entry : kFamily10hDevices) {
    if (entry.family == family) return ReadAmdFamily10hTemperature(api, family, value);
  }
  return false;
}

}  // namespace caldera
