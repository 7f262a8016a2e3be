#include "sensors/cpu/hwmon_cpu_temperatures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace caldera {
namespace {

// The package temperature of an AMD device: Tdie is the die itself; Tctl may
// carry a fan-control offset, so it comes second; an unlabelled input (older
// kernels) last.
std::optional<double> PackageTemperature(const HwmonDevice& device) {
  constexpr std::array<std::string_view, 2> preferred = {"Tdie", "Tctl"};
  for (const auto label : preferred) {
    if (const auto t = TemperatureByLabel(device, label)) return t;
  }
  if (!device.temperatures.empty()) return device.temperatures.front().celsius;
  return std::nullopt;
}

constexpr std::string_view kPackageLabel = "Package id ";
constexpr std::string_view kCoretempDevice = "coretemp.";

std::optional<int> ParsePackageNumber(std::string_view text) {
  int value = -1;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> CoretempPackage(const HwmonDevice& device) {
  for (const auto& t : device.temperatures) {
    if (t.label.starts_with(kPackageLabel))
      return ParsePackageNumber(std::string_view(t.label).substr(kPackageLabel.size()));
  }
  // Without a package input the platform device carries the package's
  // physical id: coretemp.<id>.
  if (std::string_view(device.deviceName).starts_with(kCoretempDevice)) {
    return ParsePackageNumber(std::string_view(device.deviceName).substr(kCoretempDevice.size()));
  }
  return std::nullopt;
}

HwmonCpuTemperatures::HwmonCpuTemperatures(std::vector<HwmonDevice> devices, std::vector<PhysicalCore> cores)
    : cores_(std::move(cores)) {
  for (auto& device : devices) {
    if (device.name == "coretemp") coretemp_.push_back(std::move(device));
    else if (device.name == "k10temp" || device.name == "zenpower") package_.push_back(std::move(device));
  }
  // The AMD devices sit on the northbridge function of each node; their PCI
  // addresses order them like the packages.
  std::stable_sort(package_.begin(), package_.end(),
                   [](const HwmonDevice& a, const HwmonDevice& b) { return a.deviceName < b.deviceName; });
  for (const auto& core : cores_) packageIds_.push_back(core.package);
  std::sort(packageIds_.begin(), packageIds_.end());
  packageIds_.erase(std::unique(packageIds_.begin(), packageIds_.end()), packageIds_.end());
}

PhysicalCore HwmonCpuTemperatures::CoreAt(int index) const {
  if (index >= 0 && index < static_cast<int>(cores_.size())) return cores_[index];
  return PhysicalCore{.package = 0, .die = 0, .core = index, .firstCpu = index};
}

int HwmonCpuTemperatures::PackageRank(int packageId) const {
  const auto it = std::find(packageIds_.begin(), packageIds_.end(), packageId);
  return it == packageIds_.end() ? 0 : static_cast<int>(it - packageIds_.begin());
}

const HwmonDevice* HwmonCpuTemperatures::CoretempForPackage(int packageId) const {
  for (const auto& device : coretemp_) {
    if (CoretempPackage(device) == packageId) return &device;
  }
  return nullptr;  // never the only device left: it may be another package's
}

const HwmonDevice* HwmonCpuTemperatures::PackageSensorFor(int packageId) const {
  if (package_.empty()) return nullptr;
  if (package_.size() == packageIds_.size()) return &package_[PackageRank(packageId)];
  return &package_.front();  // one device for the machine, or nodes we cannot pair
}

std::optional<HwmonCpuReading> HwmonCpuTemperatures::ForCore(int index) const {
  const PhysicalCore core = CoreAt(index);
  if (const HwmonDevice* device = CoretempForPackage(core.package)) {
    if (const auto t = TemperatureByLabel(*device, "Core " + std::to_string(core.core))) {
      return HwmonCpuReading{*t, "hwmon:coretemp"};
    }
  }
  if (const HwmonDevice* device = PackageSensorFor(core.package)) {
    if (const auto t = PackageTemperature(*device)) return HwmonCpuReading{*t, "hwmon:" + device->name};
  }
  return std::nullopt;
}

}  // namespace caldera
