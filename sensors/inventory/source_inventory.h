#pragma once
// The inventory readings of the sources without an hwmon chip, each under a
// chip name taken from what is stable about the source: ata_<serial>,
// nvme_<serial>, nvml_<pci bus id>, msr_cpu<N>, superio_<chip>.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/sensor_inventory.h"
#include "sensors/disk/smart_reader.h"
#include "sensors/gpu/gpu_temperature.h"
#include "sensors/superio/superio_detector.h"

namespace caldera {

// "ata_" or "nvme_" and the cleaned serial; the kernel name stands in for a
// serial the drive does not give ("ata_sda"), which is stable for this boot only.
std::string SmartChipId(bool nvme, std::string_view serial, std::string_view kernelName);

struct SmartTemperature {
  bool nvme = false;
  std::string serial;
  std::string kernelName;      // "sda", "nvme0n1"
  std::string displayName;     // the model name and size the disk panel shows
  std::string source;          // "smart" or "nvme-log"
  std::optional<int> celsius;  // the drive's temperature (NVMe: the composite); none when it reports none
  std::vector<std::pair<int, int>> nvmeSensors = {};  // {sensor number 1..8, °C} beside the composite
};
// What a drive's last SMART pass gives the inventory; none when the pass
// read nothing or found no temperature.
std::optional<SmartTemperature> SmartTemperatureOf(const DiskSmartEntry& entry, std::string serial);

// temp1 is the drive's temperature; NVMe sensor N follows as temp(N+1),
// labelled "Sensor N", as the kernel's nvme hwmon driver numbers them.
void AppendSmartInventory(std::vector<InventoryReading>& out, const SmartTemperature& disk);

// NVML's readings of a graphics scan (the hwmon ones are the hwmon part's):
// each GPU's temperature (temp1) and each fan's speed in % (fan1, fan2, ...).
void AppendNvmlInventory(std::vector<InventoryReading>& out, const GpuTemperatureScan& scan);

// One temperature per physical core read from its thermal status register.
void AppendMsrInventory(std::vector<InventoryReading>& out, int firstCpu, int core, double celsius);

// Every temperature channel of a port-driven Super I/O chip as of its last update.
void AppendSuperIOInventory(std::vector<InventoryReading>& out, SuperIOChip& chip);

}  // namespace caldera
