#pragma once
// The kernel's hardware-monitoring devices (/sys/class/hwmon/hwmonN): the
// driver name, the device the chip belongs to, and its temperature inputs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

struct HwmonTemperature {
  int index = 0;       // N of tempN_input
  std::string label;   // tempN_label, empty when the driver gives none
  double celsius = 0;  // tempN_input / 1000
};

struct HwmonDevice {
  int number = 0;                              // N of hwmonN
  std::string path;                            // real path of the hwmonN folder (below the root)
  std::string name;                            // the "name" attribute: "coretemp", "k10temp", "nvme", ...
  std::string deviceLink;                      // target of the "device" link as the kernel wrote it, or empty
  std::string deviceName;                      // last component of deviceLink: "0000:01:00.0", "nvme0", "0:0:0:0"
  std::vector<HwmonTemperature> temperatures;  // by index; unreadable inputs left out
};

// Every hwmon device with its identity, ordered by N; no input is read.
std::vector<HwmonDevice> ListHwmon(const SystemRoot& root);

// The devices whose name is one of names, ordered by N. Only those devices'
// inputs are read (reading a GPU's input can wake it from runtime suspend).
std::vector<HwmonDevice> FindHwmonByName(const SystemRoot& root, std::initializer_list<std::string_view> names);

// Like FindHwmonByName, but reads no input: temperatures stay empty, so the
// caller can check the device's power state before touching its sensors.
std::vector<HwmonDevice> ListHwmonByName(const SystemRoot& root, std::initializer_list<std::string_view> names);

// Reads the temperature inputs of a listed device, replacing device.temperatures.
void ReadHwmonTemperatures(HwmonDevice& device);

// Reads again only the inputs the last read found, keeping their labels: no
// folder listing, one file per input. False, with device.temperatures left
// as it was, when one of them can no longer be read, or none was found;
// ReadHwmonTemperatures then lists the folder again.
bool RereadHwmonTemperatures(HwmonDevice& device);

// The temperature with this label, if the device has one.
std::optional<double> TemperatureByLabel(const HwmonDevice& device, std::string_view label);

// Parses a sysfs millidegree value ("45000\n"); nullopt for anything else,
// and for a value outside the physical range (reading_ranges.h).
std::optional<double> ParseMillidegrees(std::string_view text);

}  // namespace caldera
