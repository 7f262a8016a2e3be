/*
 * Finds the TjMax that thermal readouts are subtracted from: fixed values for some family 6
 * models, the temperature target register for the listed ones, and 100 where neither applies or
 * the read fails.
 */
#include "sensors/cpu/tjmax.h"

#include <algorithm>
#include <array>

namespace caldera {
namespace {

constexpr uint32_t kMsrTemperatureTarget = 0x1A2;

// Family-6 models whose TjMax is read from the temperature target register.
constexpr std::array kModelsWithTargetMsr = {0x1A, 0x1E, 0x1F, 0x25, 0x2A, 0x2C, 0x2D, 0x2E, 0x2F, 0x3A};

}  // namespace

float ReadTjMaxFromMsr(OlsApi& api, int cpu) {
  uint32_t eax = 0, edx = 0;
  if (!api.Rdmsr(cpu, kMsrTemperatureTarget, eax, edx)) return 100.0f;
  // The field is in whole degrees: eax 0x00640000 gives 0x64 = 100.
  return static_cast<float>((eax >> 16) & 0xFF);
}

float GetTjMax(int family, int model, int stepping, int coreCount, OlsApi& api) {
  if (family != 6) return 100.0f;
  switch (model) {
    case 0x0F:
      if (stepping == 6) return (coreCount == 2 || coreCount == 4) ? 100.0f : 95.0f;
      return stepping == 11 ? 100.0f : 95.0f;
    case 0x17:
      // Here the core count matters only at stepping 10: two cores give 100, four give 90.
      if (stepping == 10) return coreCount == 2 ? 100.0f : 90.0f;
      return 100.0f;
    case 0x1C: return stepping == 10 ? 100.0f : 90.0f;
    default: break;
  }
  if (std::find(kModelsWithTargetMsr.begin(), kModelsWithTargetMsr.end(), model) != kModelsWithTargetMsr.end()) {
    return ReadTjMaxFromMsr(api);
  }
  return 100.0f;
}

}  // namespace caldera
