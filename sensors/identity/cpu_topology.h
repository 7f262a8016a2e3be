#pragma once
// Physical processor cores from the kernel's CPU topology. A physical core is
// one distinct (package, die, core) triple among the online logical CPUs, so
// SMT siblings count once, several packages count separately and the logical
// CPU numbering may be in any order.
#include <optional>
#include <string_view>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

// One online logical CPU as the kernel places it. Ids are the kernel's
// (physical_package_id, die_id, core_id); die is 0 where the kernel has none.
struct LogicalCpu {
  int cpu = 0;
  int package = 0;
  int die = 0;
  int core = 0;
};

// One physical core and the logical CPU that stands for it: the lowest
// numbered online CPU of that core.
struct PhysicalCore {
  int package = 0;
  int die = 0;
  int core = 0;
  int firstCpu = 0;
  bool operator==(const PhysicalCore&) const = default;
};

// No kernel numbers more CPUs than this.
inline constexpr int kMaxCpuCount = 65536;

// Parses a kernel CPU list such as "0-3,8,10-11\n" into ascending, distinct
// numbers below cpuCount (the machine's possible CPUs). Empty text gives an
// empty list; malformed text gives nullopt.
std::optional<std::vector<int>> ParseCpuList(std::string_view text, int cpuCount = kMaxCpuCount);

// Groups logical CPUs into physical cores, ordered by (package, die, core).
std::vector<PhysicalCore> GroupPhysicalCores(const std::vector<LogicalCpu>& cpus);

// The (processor, physical id, core id) of every processor block of a
// /proc/cpuinfo text that names all three; used where sysfs has no topology.
std::vector<LogicalCpu> ParseCpuinfoTopology(std::string_view cpuinfo);

// The physical cores of the machine below root, from
// /sys/devices/system/cpu/cpuN/topology of the online CPUs, else from
// /proc/cpuinfo. Empty when neither tells.
std::vector<PhysicalCore> ReadPhysicalCores(const SystemRoot& root);

// Number of physical cores; 0 when the topology cannot be read.
int CountPhysicalCores(const SystemRoot& root);

// One logical CPU number per physical core, in the order of ReadPhysicalCores:
// entry i is the CPU to address for "core i" (e.g. /dev/cpu/N/msr).
std::vector<int> PhysicalCoreCpus(const SystemRoot& root);

// The logical CPU to address for physical core index: from the list when it
// has that core, else index itself.
int LogicalCpuForCore(const std::vector<PhysicalCore>& cores, int index);

}  // namespace caldera
