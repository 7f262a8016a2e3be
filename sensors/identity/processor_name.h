#pragma once
// The processor's display name: the model name with a Chinese core-count
// suffix for 2 to 8 cores, every pair of consecutive spaces removed.
#include <string>
#include <string_view>

#include "sensors/system_root.h"

namespace caldera {

// The suffix for a physical core count: " 双核" for 2 ... " 八核" for 8;
// empty for any other count.
std::string_view CoreCountSuffix(int physicalCores);

// The model name of the first processor block of a /proc/cpuinfo text,
// trimmed: the "model name" field, else the field older or non-x86 kernels
// use for it. Empty when there is none.
std::string ParseCpuModelName(std::string_view cpuinfo);

// modelName + CoreCountSuffix(physicalCores), then RemoveDoubleSpaces.
std::string FormatProcessorName(std::string_view modelName, int physicalCores);

// Reads the model name from /proc/cpuinfo and the physical core count from
// the CPU topology (see cpu_topology.h) and returns the display name; empty
// when no model name is found. coreCount becomes the physical core count
// whenever the topology tells it (any count, also outside 2..8, which only
// get no suffix), and is left unchanged otherwise.
std::string ReadProcessorName(const SystemRoot& root, int& coreCount);

}  // namespace caldera
