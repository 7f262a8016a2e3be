#include "sensors/inventory/source_inventory.h"

#include "sensors/hwmon/hwmon_chip_id.h"

namespace caldera {
namespace {

InventoryReading Temperature(std::string chip, std::string sensor, std::string chipName, std::string source) {
  InventoryReading reading;
  reading.chip = std::move(chip);
  reading.sensor = std::move(sensor);
  reading.type = ReadingType::kTemp;
  reading.unit = std::string(ReadingTypeUnit(ReadingType::kTemp));
  reading.chipName = std::move(chipName);
  reading.source = std::move(source);
  return reading;
}

}  // namespace

std::string SmartChipId(bool nvme, std::string_view serial, std::string_view kernelName) {
  std::string stable = CleanHwmonName(serial);
  if (stable.empty()) stable = CleanHwmonName(kernelName);
  return std::string(nvme ? "nvme_" : "ata_") + stable;
}

void AppendSmartInventory(std::vector<InventoryReading>& out, const SmartTemperature& disk) {
  InventoryReading reading =
      Temperature(SmartChipId(disk.nvme, disk.serial, disk.kernelName), "temp1", disk.source, disk.source);
  reading.label = disk.displayName;
  reading.value = disk.celsius;
  reading.serial = disk.serial;
  out.push_back(std::move(reading));
}

void AppendNvmlInventory(std::vector<InventoryReading>& out, const GpuTemperatureScan& scan) {
  for (const auto& gpu : scan.readings) {
    if (gpu.source != "nvml") continue;
    InventoryReading reading = Temperature("nvml_" + CleanHwmonName(gpu.pciAddress), "temp1", "nvml", "nvml");
    reading.label = gpu.name;
    reading.value = gpu.celsius;
    if (gpu.maximum > 0) reading.critical = gpu.maximum;
    out.push_back(std::move(reading));
  }
}

void AppendMsrInventory(std::vector<InventoryReading>& out, int firstCpu, int core, double celsius) {
  InventoryReading reading = Temperature("msr_cpu" + std::to_string(firstCpu), "temp1", "msr", "msr");
  reading.label = "Core " + std::to_string(core);
  reading.value = celsius;
  out.push_back(std::move(reading));
}

void AppendSuperIOInventory(std::vector<InventoryReading>& out, SuperIOChip& chip) {
  if (!chip.driver) return;
  const std::string id = "superio_" + CleanHwmonName(chip.driverName);
  for (int i = 0; i < chip.driver->GetTemperatureCount(); ++i) {
    InventoryReading reading = Temperature(id, "temp" + std::to_string(i + 1), chip.driverName, "superio");
    reading.value = chip.driver->GetTemperature(i);
    out.push_back(std::move(reading));
  }
}

}  // namespace caldera
