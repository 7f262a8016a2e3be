#pragma once
// Physical cores from /sys/devices/system/cpu/cpuN/topology: one entry per
// (package, die, core) in order of each core's lowest logical CPU number,
// naming that logical CPU as the one to read the core's registers on.
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

struct PhysicalCore {
  int logicalCpu = 0;  // lowest N of cpuN belonging to this core
  int packageId = 0;   // physical_package_id
  int dieId = 0;       // die_id, 0 when the kernel gives none
  int coreId = 0;      // core_id, as the coretemp driver labels it ("Core <coreId>")
};

// Online CPUs with a readable topology; empty when there is none.
std::vector<PhysicalCore> EnumeratePhysicalCores(const SystemRoot& root);

// The logical CPU to use for physical core `index`: from the topology when it
// lists that core, else `index` itself.
int LogicalCpuForCore(const std::vector<PhysicalCore>& cores, int index);

}  // namespace caldera
