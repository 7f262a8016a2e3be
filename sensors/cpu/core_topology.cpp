/*
 * Maps a core index to a logical CPU, returning the index unchanged when the list does not reach
 * it.
 */
#include "sensors/cpu/core_topology.h"

namespace caldera {

int LogicalCpuForCore(const std::vector<PhysicalCore>& cores, int index) {
  if (index >= 0 && index < static_cast<int>(cores.size())) return cores[index].logicalCpu;
  return index;
}

}  // namespace caldera
