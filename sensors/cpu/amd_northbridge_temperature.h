#pragma once
// AMD families 0Fh-15h report one package temperature in the northbridge's
// miscellaneous-control function: PCI bus 0, device 24, function 3.
#include "sensors/hw/ols_api.h"

namespace caldera {

inline constexpr uint32_t kAmdMiscControlAddress = PciAddress(0, 24, 3);  // 0xC3

// True for the families with a northbridge temperature: 0x0F, 0x10, 0x11,
// 0x12, 0x14, 0x15.
bool HasNorthbridgeSensor(int family);

// Dispatches by family: 0x0F -> K8 reader; 0x10, 0x11, 0x12, 0x14, 0x15 ->
// family-10h reader; any other family leaves value unchanged. True when a
// reader stored a value.
bool ReadAmdTemperature(OlsApi& api, int family, int model, double& value);

// K8: register 0xE4 bits 16-23 plus an offset of -49 or -28 by model,
// clamped at 0. The device must answer vendor 0x1022, device 0x1103.
bool ReadAmdK8Temperature(OlsApi& api, int model, double& value);

// Families 10h-15h: register 0xA4 bits 21-31 in eighths of a degree. The
// device ID must match the family (0x1203, 0x1303, 0x1703, 0x1603).
bool ReadAmdFamily10hTemperature(OlsApi& api, int family, double& value);

}  // namespace caldera
