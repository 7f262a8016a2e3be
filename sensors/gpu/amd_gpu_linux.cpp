/*
 * Publishes the AMD hwmon devices as one immutable shared list and reads temperatures from copies
 * of its entries. LoadAdl replaces the list and UnloadAdl drops it; readers fetch the pointer
 * through Adapters and do their file access without the lock, so a slow sensor doesn't hold up a
 * rescan. ReadAdlTemperature is ReadAll reduced to its last reading, so both follow the same
 * suspend rule.
 */
#include "sensors/gpu/amd_gpu.h"

#include <filesystem>
#include <optional>

#include "sensors/gpu/pci_power.h"
#include "sensors/system_file.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

// Judges by file names alone and opens nothing: "temp1_input" counts, "temp1_crit" does not.
bool HasTemperatureInput(const HwmonDevice& device) {
  for (const auto& entry : ListDirectory(device.path)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("temp") && file.ends_with("_input")) return true;
  }
  return false;
}

// amdgpu labels its inputs "edge", "junction" and "mem"; the edge sensor is
// the graphics temperature the vendor tools show. radeon has one unlabelled input.
std::optional<double> AdapterTemperature(const HwmonDevice& device) {
  if (auto edge = TemperatureByLabel(device, "edge")) return edge;
  if (!device.temperatures.empty()) return device.temperatures.front().celsius;
  return std::nullopt;
}

}  // namespace

int AmdGpuReader::LoadAdl() {
  auto found = std::make_shared<AdapterList>();
  for (auto& device : ListHwmonByName(root_, {"amdgpu", "radeon"})) {
    if (HasTemperatureInput(device)) found->push_back(std::move(device));
  }
  const int loaded = found->empty() ? 0 : 1;
  std::lock_guard lock(mutex_);
  // An empty result is stored as null, which is what IsAdlLoaded tests. A rescan that finds
  // nothing therefore also drops the earlier list.
  adapters_ = loaded ? std::move(found) : nullptr;
  return loaded;
}

bool AmdGpuReader::IsAdlLoaded() const { return Adapters() != nullptr; }

void AmdGpuReader::UnloadAdl() {
  std::lock_guard lock(mutex_);
  adapters_.reset();
}

std::shared_ptr<const AmdGpuReader::AdapterList> AmdGpuReader::Adapters() const {
  std::lock_guard lock(mutex_);
  return adapters_;
}

GpuTemperatureScan AmdGpuReader::ReadAll() {
  GpuTemperatureScan scan;
  const auto adapters = Adapters();
  if (!adapters) return scan;
  // Copied on purpose: ReadHwmonTemperatures fills in the device, and the shared list may be in
  // use by another thread.
  for (HwmonDevice device : *adapters) {
    const std::string source = "hwmon:" + device.name;
    // Has to come before the sensor read, so that a sleeping card's inputs are left alone.
    if (IsRuntimeSuspended(root_, device.deviceName)) {
      scan.notes.push_back(source + ": " + device.deviceName + " is runtime-suspended; not read");
      continue;
    }
    ReadHwmonTemperatures(device);
    const auto celsius = AdapterTemperature(device);
    if (!celsius) {
      scan.notes.push_back(source + ": " + device.path + ": no readable temperature");
      continue;
    }
    scan.readings.push_back({device.deviceName, device.name, source, *celsius, 0, 0});
  }
  return scan;
}

int AmdGpuReader::ReadAdlTemperature(double& celsius) {
  const auto scan = ReadAll();
  if (!scan.readings.empty()) celsius = scan.readings.back().celsius;
  return 1;
}

}  // namespace caldera
