#pragma once
// One graphics temperature as a back end found it, with what it skipped.
#include <string>
#include <utility>
#include <vector>

namespace caldera {

struct GpuTemperature {
  std::string pciAddress;  // "0000:01:00.0"; empty when the source gives none
  std::string name;        // the source's name for the adapter (NVML's name, the hwmon driver)
  std::string source;      // "nvml", "hwmon:amdgpu", "hwmon:radeon", "hwmon:nouveau"
  double celsius = 0;
  int minimum = 0;  // NVIDIA only: lower end of the sensor's range (NVML gives none: 0)
  int maximum = 0;  // NVIDIA only: the shutdown threshold, 0 when unknown
  // NVML only: {fan number from 1, speed in % of its maximum} of each fan that gave one.
  std::vector<std::pair<unsigned, unsigned>> fanPercents = {};
};

struct GpuTemperatureScan {
  std::vector<GpuTemperature> readings;  // in adapter order
  std::vector<std::string> notes;        // "nvml: 0000:01:00.0 is runtime-suspended; not read"
};

}  // namespace caldera
