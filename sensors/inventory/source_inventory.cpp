/*
 * Turns SMART, NVML, MSR and Super I/O readings into inventory entries of one common shape. Each
 * Append function derives a chip id, lets Temperature fill the shared fields, adds the value and
 * appends to out without touching what is already there. SMART takes two steps: SmartTemperatureOf
 * copies what is needed out of a probe entry, and AppendSmartInventory later writes the readings
 * from that copy.
 */
#include "sensors/inventory/source_inventory.h"

#include "sensors/hwmon/hwmon_chip_id.h"

namespace caldera {
namespace {

// Leaves the value, label, limits and serial to the caller.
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

// NVML gives a fan's speed as a share of its maximum, not in RPM.
InventoryReading NvmlFan(const std::string& chip, unsigned fan, unsigned percent) {
  // Temperature sets the type and unit for degrees, so both have to be overwritten below.
  InventoryReading reading = Temperature(chip, "fan" + std::to_string(fan), "nvml", "nvml");
  reading.type = ReadingType::kFan;
  reading.unit = "%";
  reading.label = "Fan " + std::to_string(fan);
  reading.value = percent;
  return reading;
}

}  // namespace

std::string SmartChipId(bool nvme, std::string_view serial, std::string_view kernelName) {
  std::string stable = CleanHwmonName(serial);
  // Kernel names such as sda can change between boots, so they are only the fallback. The test is
  // on the cleaned serial, which also covers one that cleaning leaves empty.
  if (stable.empty()) stable = CleanHwmonName(kernelName);
  return std::string(nvme ? "nvme_" : "ata_") + stable;
}

std::optional<SmartTemperature> SmartTemperatureOf(const DiskSmartEntry& entry, std::string serial) {
  if (entry.probe.status != DiskProbeStatus::kRead) return std::nullopt;
  const DiskAttributeReading& reading = entry.probe.reading;
  std::optional<int> celsius;
  // The first listed temperature wins; the last raw value counts only when the list is empty.
  if (!reading.temperatures.empty()) {
    celsius = reading.temperatures.front();
  } else if (reading.hasLastRaw) {
    celsius = reading.lastRaw;
  }
  // A disk with nothing but NVMe sensors is still kept; celsius stays empty and its temp1 is not
  // written.
  if (!celsius && entry.probe.nvmeSensors.empty()) return std::nullopt;
  return SmartTemperature{entry.disk.transport == DiskTransport::kNvme,
                          std::move(serial),
                          entry.disk.name,
                          entry.displayName,
                          entry.probe.source,
                          celsius,
                          entry.probe.nvmeSensors};
}

void AppendSmartInventory(std::vector<InventoryReading>& out, const SmartTemperature& disk) {
  const std::string chip = SmartChipId(disk.nvme, disk.serial, disk.kernelName);
  auto append = [&](int number, std::string label, int celsius) {
    InventoryReading reading = Temperature(chip, "temp" + std::to_string(number), disk.source, disk.source);
    reading.label = std::move(label);
    reading.value = celsius;
    reading.serial = disk.serial;
    out.push_back(std::move(reading));
  };
  if (disk.celsius) append(1, disk.displayName, *disk.celsius);
  // temp1 belongs to the disk's own temperature, so names shift by one while labels do not: sensor
  // 1 becomes temp2 with the label "Sensor 1". The shift stays when temp1 is absent, so the names
  // do not depend on it.
  for (const auto& [sensor, celsius] : disk.nvmeSensors)
    append(sensor + 1, "Sensor " + std::to_string(sensor), celsius);
}

void AppendNvmlInventory(std::vector<InventoryReading>& out, const GpuTemperatureScan& scan) {
  for (const auto& gpu : scan.readings) {
    if (gpu.source != "nvml") continue;
    // The PCI address keeps two cards of the same model apart.
    const std::string chip = "nvml_" + CleanHwmonName(gpu.pciAddress);
    InventoryReading reading = Temperature(chip, "temp1", "nvml", "nvml");
    reading.label = gpu.name;
    reading.value = gpu.celsius;
    // A maximum of 0 or less is not passed on as a limit.
    if (gpu.maximum > 0) reading.critical = gpu.maximum;
    out.push_back(std::move(reading));
    for (const auto& [fan, percent] : gpu.fanPercents) out.push_back(NvmlFan(chip, fan, percent));
  }
}

void AppendMsrInventory(std::vector<InventoryReading>& out, int firstCpu, int core, double celsius) {
  // The id comes from firstCpu and the core number appears only in the label, so equal core
  // numbers stay separate as long as firstCpu differs.
  InventoryReading reading = Temperature("msr_cpu" + std::to_string(firstCpu), "temp1", "msr", "msr");
  reading.label = "Core " + std::to_string(core);
  reading.value = celsius;
  out.push_back(std::move(reading));
}

void AppendSuperIOInventory(std::vector<InventoryReading>& out, SuperIOChip& chip) {
  if (!chip.driver) return;
  const std::string id = "superio_" + CleanHwmonName(chip.driverName);
  for (int i = 0; i < chip.driver->GetTemperatureCount(); ++i) {
    // The driver counts from 0 and sensor names from 1: GetTemperature(0) is reported as temp1.
    InventoryReading reading = Temperature(id, "temp" + std::to_string(i + 1), chip.driverName, "superio");
    reading.value = chip.driver->GetTemperature(i);
    out.push_back(std::move(reading));
  }
}

}  // namespace caldera
