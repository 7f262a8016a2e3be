#pragma once
// The advice for a machine on which no temperature was read: whether it is a
// virtual machine, which kernel modules fit its processor and board, and,
// once the processor's own driver is loaded and still gave nothing, the
// register path that needs root.
#include <string>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

struct MachineFacts {
  std::string cpuVendor;                   // CPUID vendor, e.g. "GenuineIntel"; empty when unknown
  std::string boardVendor;                 // DMI board_vendor; empty when unknown
  bool virtualMachine = false;             // a hypervisor was seen
  std::vector<std::string> loadedModules;  // kernel modules already loaded (/sys/module)
};

// Reads the facts below root: /proc/cpuinfo (vendor, the "hypervisor" flag),
// /sys/hypervisor/type, /sys/class/dmi/id and /sys/module.
MachineFacts ReadMachineFacts(const SystemRoot& root);

// The kernel modules that may give this machine temperatures and are not
// loaded yet, processor first, then board, then disks.
std::vector<std::string> ModulesToLoad(const MachineFacts& facts);

// The hint as lines of Chinese text, each ended by a newline.
std::string FormatNoTemperatureHint(const MachineFacts& facts);

}  // namespace caldera
