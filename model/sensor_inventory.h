#pragma once
// The inventory: every reading the machine's sensor sources give, each under
// a stable id "chip/sensor" that survives reboots and hwmon renumbering. It
// shows what each chip reports, unconnected inputs included; which readings
// feed the four panels is decided elsewhere, by the panels' own ranges.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caldera {

enum class ReadingType { kTemp, kFan, kIn, kPower, kCurr };

// "temp", "fan", "in", "power", "curr": the sysfs prefix of the type.
std::string_view ReadingTypeName(ReadingType type);
// "°C", "RPM", "V", "W", "A".
std::string_view ReadingTypeUnit(ReadingType type);

struct InventoryReading {
  std::string chip;    // "platform_nct6775_656", "nvme_nvme0", "ata_wd_wcc4e1234567", "msr_cpu0"
  std::string sensor;  // the sysfs base name: "temp2", "fan1", "in0"
  ReadingType type = ReadingType::kTemp;
  std::string label;            // the chip's label for the input ("Tctl", "Core 0"); empty when it gives none
  std::optional<double> value;  // in the unit; none while asleep or unreadable
  std::optional<double> minimum, maximum, critical;  // the chip's limits, where it has them
  std::string unit;                                  // ReadingTypeUnit(type), or the source's own ("%" for an NVML fan)
  std::string chipName;  // the driver's or source's name: "nct6798", "amdgpu", "smart", "nvml"
  std::string source;    // "hwmon", "smart", "nvme-log", "nvml", "msr", "superio"
  std::string serial;    // the device's serial or WWN where the chip name can move between boots
  bool asleep = false;   // the device is runtime-suspended: listed, never read

  std::string id() const { return chip + "/" + sensor; }
  // What the user's choices and names bind to: the id, or, where the chip
  // id can move between boots, the source, the device's serial and the sensor.
  std::string bindingKey() const;
  std::string chipBindingKey() const;
};

struct SensorInventory {
  std::vector<InventoryReading> readings;  // grouped by chip, in the sources' order

  const InventoryReading* Find(std::string_view id) const;
  const InventoryReading* FindByBinding(std::string_view key) const;
};

}  // namespace caldera
