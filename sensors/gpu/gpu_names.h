#pragma once
// The description of the graphics adapters shown in the graphics tooltip and
// tip text, and the number of adapters counted while building it.
#include <cstdint>
#include <string>
#include <vector>

#include "sensors/gpu/drm_cards.h"
#include "sensors/system_root.h"

namespace caldera {

struct GpuAdapterEntry {
  std::string caption;       // adapter name, e.g. "NVIDIA Corporation GA102 [GeForce RTX 3090]"
  uint64_t memoryBytes = 0;  // video memory size; 0 when the driver gives none
};

struct GpuNames {
  std::string description;  // one adapter per line
  int adapterCount = 0;     // distinct consecutive captions
};

// Builds the description from the adapters in system order. A caption equal
// to the one before it is skipped and not counted; the memory size is added
// as " (N MB)" when it lies between 1 MiB and 16 GiB; every run of two spaces
// is removed from the result.
GpuNames FormatGpuNames(const std::vector<GpuAdapterEntry>& adapters);

// The name of one card: from the pci.ids database below the root, else the
// live system's, else the bare ids; a card without PCI ids is named by its
// driver.
std::string DrmCardCaption(const SystemRoot& root, const DrmCard& card);

// Names every DRM graphics card of the system (/sys/class/drm/cardN) from its
// PCI ids and the pci.ids database. No cards gives an empty description and 0.
GpuNames ReadGpuNames(const SystemRoot& root);

}  // namespace caldera
