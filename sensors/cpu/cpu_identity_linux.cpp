/*
 * Chooses where the identity comes from: the CPUID instruction on a live root, the stored cpuinfo
 * text otherwise.
 */
#include "sensors/cpu/cpu_identity.h"

#include "sensors/system_file.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace caldera {

CpuIdentity IdentifyCpu() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return {};
  // The second call overwrites these registers, so the vendor parts are saved first.
  const unsigned int vendorEbx = ebx, vendorEdx = edx, vendorEcx = ecx;
  // Without leaf 1 the vendor is kept, and family, model and stepping decode to 0.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) eax = 0;
  return DecodeCpuId(vendorEbx, vendorEdx, vendorEcx, eax);
#else
  return {};
#endif
}

CpuIdentity IdentifyCpuOf(const SystemRoot& root) {
  if (root.IsLive()) return IdentifyCpu();
  std::string cpuinfo;
  if (!ReadWholeFile(root.Path("/proc/cpuinfo"), cpuinfo)) return {};
  return ParseCpuinfoIdentity(cpuinfo);
}

}  // namespace caldera
