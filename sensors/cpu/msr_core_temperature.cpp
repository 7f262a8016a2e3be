/*
 * Turns the thermal status register of one logical CPU into degrees Celsius.
 */
#include "sensors/cpu/msr_core_temperature.h"

namespace caldera {

namespace {
constexpr uint32_t kMsrThermalStatus = 0x19C;
constexpr uint32_t kReadingValid = 1u << 31;
}  // namespace

bool ReadIntelCoreTemperature(OlsApi& api, int cpu, float tjmax, double& value) {
  uint32_t eax = 0, edx = 0;
  if (!api.Rdmsr(cpu, kMsrThermalStatus, eax, edx)) return false;
  if ((eax & kReadingValid) != 0) {
    // Bits 16-22 are the distance below tjmax: eax 0x88280000 with tjmax 100 gives 0x28 = 40, so
    // value is 60.
    value = static_cast<double>(tjmax) - static_cast<double>((eax >> 16) & 0x7F);
  } else {
    value = 0;
  }
  return true;
}

}  // namespace caldera
