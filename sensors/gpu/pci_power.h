#pragma once
// The kernel's runtime power management of a PCI device
// (/sys/bus/pci/devices/<address>/power). A discrete GPU that the kernel has
// put to sleep must not be read: any access wakes it and, polled every few
// seconds, keeps it awake and drains a laptop's battery.
#include <string_view>

#include "sensors/system_root.h"

namespace caldera {

// True while runtime_status is "suspended" or "suspending". False for any
// other state, and when the attribute is missing (runtime PM not in use).
bool IsRuntimeSuspended(const SystemRoot& root, std::string_view pciAddress);

// True when power/control is "auto": the kernel may suspend the device
// whenever no one holds it open.
bool MaySuspendAtRuntime(const SystemRoot& root, std::string_view pciAddress);

}  // namespace caldera
