/*
 * Answers two yes-or-no questions about a PCI device by comparing text attributes from its sysfs
 * power directory.
 */
#include "sensors/gpu/pci_power.h"

#include <string>

#include "sensors/system_file.h"

namespace caldera {
namespace {

std::string PowerAttribute(const SystemRoot& root, std::string_view pciAddress, std::string_view name) {
  std::string path = "/sys/bus/pci/devices/";
  path += pciAddress;
  path += "/power/";
  path += name;
  // An unreadable attribute becomes an empty string, which equals none of the compared words, so
  // both callers answer false.
  return ReadSysfsAttribute(root.Path(path)).value_or("");
}

}  // namespace

bool IsRuntimeSuspended(const SystemRoot& root, std::string_view pciAddress) {
  if (pciAddress.empty()) return false;
  const std::string status = PowerAttribute(root, pciAddress, "runtime_status");
  return status == "suspended" || status == "suspending";
}

bool MaySuspendAtRuntime(const SystemRoot& root, std::string_view pciAddress) {
  return !pciAddress.empty() && PowerAttribute(root, pciAddress, "control") == "auto";
}

}  // namespace caldera
