/*
 * Combines the topology's core count with the cpuinfo text. coreCount is set before cpuinfo is
 * read, so it can change even when the returned name is empty.
 */
#include "sensors/identity/processor_name.h"

#include "sensors/identity/cpu_topology.h"
#include "sensors/system_file.h"

namespace caldera {

std::string ReadProcessorName(const SystemRoot& root, int& coreCount) {
  const int physicalCores = CountPhysicalCores(root);
  if (physicalCores > 0) coreCount = physicalCores;
  std::string cpuinfo;
  if (!ReadWholeFile(root.Path("/proc/cpuinfo"), cpuinfo)) return {};
  const std::string model = ParseCpuModelName(cpuinfo);
  if (model.empty()) return {};
  return FormatProcessorName(model, physicalCores);
}

}  // namespace caldera
