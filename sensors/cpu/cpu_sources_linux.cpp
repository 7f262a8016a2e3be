/*
 * Gathers what the reader needs from one system root: the core list is read once here, the kernel
 * sensors anew at each scan.
 */
#include "sensors/cpu/cpu_temperature_reader.h"

namespace caldera {

CpuTemperatureReader::Sources SystemCpuSources(const SystemRoot& root, OlsApi* api, int32_t driverReady,
                                               CpuIdentity cpu) {
  CpuTemperatureReader::Sources sources;
  sources.api = api;
  sources.driverReady = driverReady;
  sources.cpu = std::move(cpu);
  sources.cores = ReadPhysicalCores(root);
  // The lambda keeps its own copy of root, so it may outlive the caller's.
  sources.scanHwmon = [root] { return ScanCpuHwmon(root); };
  return sources;
}

}  // namespace caldera
