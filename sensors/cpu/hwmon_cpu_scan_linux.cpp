/*
 * Lists the hwmon devices whose driver names HwmonCpuTemperatures knows how to sort.
 */
#include "sensors/cpu/hwmon_cpu_temperatures.h"

namespace caldera {

std::vector<HwmonDevice> ScanCpuHwmon(const SystemRoot& root) {
  return FindHwmonByName(root, {"coretemp", "k10temp", "zenpower"});
}

}  // namespace caldera
