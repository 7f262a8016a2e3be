#pragma once
// CPU temperatures reported by the kernel's processor drivers:
//   coretemp  (Intel)  one "Core <core_id>" input per physical core, one
//                      device per package labelled "Package id <n>";
//   k10temp, zenpower (AMD)  one package temperature (Tdie, else Tctl) that
//                      stands for every core of the package.
#include <optional>
#include <string>
#include <vector>

#include "sensors/hwmon/hwmon.h"
#include "sensors/identity/cpu_topology.h"

namespace caldera {

struct HwmonCpuReading {
  double celsius = 0;
  std::string source;  // "hwmon:coretemp", "hwmon:k10temp", "hwmon:zenpower"
};

// The package a coretemp device reports on: from its "Package id <n>" input,
// else from its platform device's number (coretemp.<n>); nullopt when
// neither tells.
std::optional<int> CoretempPackage(const HwmonDevice& device);

// The hwmon devices of the processor drivers, by hwmon number.
std::vector<HwmonDevice> ScanCpuHwmon(const SystemRoot& root);

class HwmonCpuTemperatures {
 public:
  HwmonCpuTemperatures(std::vector<HwmonDevice> devices, std::vector<PhysicalCore> cores);

  // The reading for physical core `index` (in the order of `cores`; a core
  // beyond the topology counts as package 0, core id = index), or nullopt when
  // no processor driver reports one.
  std::optional<HwmonCpuReading> ForCore(int index) const;
  bool empty() const { return coretemp_.empty() && package_.empty(); }

 private:
  PhysicalCore CoreAt(int index) const;
  int PackageRank(int packageId) const;
  const HwmonDevice* CoretempForPackage(int packageId) const;
  const HwmonDevice* PackageSensorFor(int packageId) const;

  std::vector<HwmonDevice> coretemp_;
  std::vector<HwmonDevice> package_;  // k10temp and zenpower
  std::vector<PhysicalCore> cores_;
  std::vector<int> packageIds_;  // distinct package ids, ascending
};

}  // namespace caldera
