#pragma once
// The inventory readings of the sources without an hwmon chip, each under a
// chip name taken from what is stable about the source: ata_<serial>,
// nvme_<serial>, nvml_<pci bus id>, msr_cpu<N>, superio_<chip>.
#include <string>
#include <string_view>
#include <vector>

#include "model/sensor_inventory.h"
#include "sensors/gpu/gpu_temperature.h"
#include "sensors/superio/superio_detector.h"

namespace caldera {

// "ata_" or "nvme_" and the cleaned serial; the kernel name stands in for a
// serial the drive does not give ("ata_sda"), which is stable for this boot only.
std::string SmartChipId(bool nvme, std::string_view serial, std::string_view kernelName);

struct SmartTemperature {
  bool nvme = false;
  std::string serial;
  std::string kernelName;   // "sda", "nvme0n1"
  std::string displayName;  // the model name and size the disk panel shows
  std::string source;       // "smart" or "nvme-log"
  int celsius = 0;
};
void AppendSmartInventory(std::vector<InventoryReading>& out, const SmartTemperature& disk);

// NVML's readings of a graphics scan (the hwmon ones are the hwmon part's).
void AppendNvmlInventory(std::vector<InventoryReading>& out, const GpuTemperatureScan& scan);

// One temperature per physical core read from its thermal status register.
void AppendMsrInventory(std::vector<InventoryReading>& out, int firstCpu, int core, double celsius);

// Every temperature channel of a port-driven Super I/O chip as of its last update.
void AppendSuperIOInventory(std::vector<InventoryReading>& out, SuperIOChip& chip);

}  // namespace caldera
