/*
 * Collects NVIDIA temperatures in passes, each holding the mutex from start to end. ReadAll tries
 * NVML first and turns to nouveau when that gave no reading; notes from both attempts stay in the
 * scan. Within the NVML part the order matters: power states are checked from sysfs, then the
 * session is opened, the devices are read, and the session is closed again if a GPU may sleep. The
 * library handle, the load error and the init result persist between passes, so a failed load is
 * not repeated.
 */
#include "sensors/gpu/nvidia_gpu.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "sensors/gpu/nvml_library.h"
#include "sensors/gpu/pci_power.h"
#include "sensors/hwmon/hwmon.h"
#include "sensors/reading_ranges.h"
#include "sensors/system_file.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

// PCI addresses of the NVIDIA display controllers (class 0x03xxxx), from
// identity attributes only.
std::vector<std::string> NvidiaDisplayDevices(const SystemRoot& root) {
  std::vector<std::string> addresses;
  for (const auto& entry : ListDirectory(root.Path("/sys/bus/pci/devices"))) {
    const std::string folder = entry.path().string();
    if (ReadSysfsAttribute(folder + "/vendor").value_or("") != "0x10de") continue;
    // Covers VGA (0x0300xx) and 3D controllers (0x0302xx) and leaves out other NVIDIA functions,
    // such as a card's audio device.
    if (!ReadSysfsAttribute(folder + "/class").value_or("").starts_with("0x03")) continue;
    addresses.push_back(entry.path().filename().string());
  }
  // The fixed-width addresses sort in bus order. This makes the pass order stable, and with it
  // which GPU counts as the last one read.
  std::sort(addresses.begin(), addresses.end());
  return addresses;
}

std::string SuspendedNote(const std::string& source, const std::string& address) {
  return source + ": " + address + " is runtime-suspended; not read";
}

}  // namespace

NvidiaGpuReader::NvidiaGpuReader(SystemRoot root, std::string nvmlLibrary)
    : root_(std::move(root)), libraryPath_(std::move(nvmlLibrary)) {}

NvidiaGpuReader::~NvidiaGpuReader() {
  std::lock_guard lock(mutex_);
  // Shutdown must run while the library is still loaded, and only to match a successful Init.
  if (library_ && initialised_) library_->Shutdown();
  library_.reset();
}

int NvidiaGpuReader::ReadNvidiaTemperature(int& current, int& minimum, int& maximum) {
  const auto scan = ReadAll();
  if (!scan.readings.empty()) {
    const auto& last = scan.readings.back();
    // The conversion drops the fraction: a nouveau reading of 54.6 is returned as 54.
    current = static_cast<int>(last.celsius);
    minimum = last.minimum;
    maximum = last.maximum;
  }
  return 1;
}

GpuTemperatureScan NvidiaGpuReader::ReadAll() {
  // The private helpers rely on this lock and must not take it themselves or call ReadAll, since
  // std::mutex is not recursive.
  std::lock_guard lock(mutex_);
  GpuTemperatureScan scan;
  ReadThroughNvml(scan);
  if (scan.readings.empty()) ReadNouveau(scan);
  return scan;
}

// Must return true before anything else in the pass uses library_. Each failure leaves one note in
// the scan.
bool NvidiaGpuReader::EnsureNvmlSession(GpuTemperatureScan& scan) {
  if (initialised_) return true;
  if (!loadAttempted_) {
    // Set before the attempt, so a library that can't be opened is tried once and later passes
    // just repeat the saved loadError_.
    loadAttempted_ = true;
    library_ = NvmlLibrary::Open(libraryPath_, loadError_);
  }
  if (!library_) {
    scan.notes.push_back("nvml: " + loadError_);
    return false;
  }
  // A library that never initialised (no NVIDIA driver) is not asked again
  // every few seconds; one that worked before is, after a released session.
  const nvmlReturn_t result = !everInitialised_ && initFailure_ != 0 ? initFailure_ : library_->Init();
  if (result != NVML_SUCCESS) {
    // Stored only before the first success. If the first Init returns 9, later passes report 9
    // without calling the library; after one success a failure is not stored and the next pass
    // tries again.
    if (!everInitialised_) initFailure_ = result;
    scan.notes.push_back("nvml: nvmlInit_v2 failed with error " + std::to_string(result));
    return false;
  }
  initialised_ = everInitialised_ = true;
  return true;
}

void NvidiaGpuReader::ReadThroughNvml(GpuTemperatureScan& scan) {
  const auto gpus = NvidiaDisplayDevices(root_);
  // all_of is true for an empty range, so without the empty check a system where sysfs lists no
  // NVIDIA GPU would count as asleep and NVML would not be asked.
  const bool allAsleep = !gpus.empty() && std::all_of(gpus.begin(), gpus.end(), [&](const std::string& address) {
    return IsRuntimeSuspended(root_, address);
  });
  if (allAsleep) {
    for (const auto& address : gpus) scan.notes.push_back(SuspendedNote("nvml", address));
    return;
  }
  if (!EnsureNvmlSession(scan)) return;
  ReadNvmlDevices(scan, gpus);

  // Holding NVML open keeps the GPU awake; let one that may sleep do so.
  const bool maySleep = std::any_of(gpus.begin(), gpus.end(),
                                    [&](const std::string& address) { return MaySuspendAtRuntime(root_, address); });
  // One such GPU is enough to close the session for all of them. everInitialised_ stays true, so
  // the next pass calls Init again.
  if (maySleep) {
    library_->Shutdown();
    initialised_ = false;
  }
}

// Needs an open session. Looks GPUs up by address where it can; otherwise it walks NVML's own
// index.
void NvidiaGpuReader::ReadNvmlDevices(GpuTemperatureScan& scan, const std::vector<std::string>& gpus) {
  // Where sysfs names the GPUs, the awake ones are looked up by address, so
  // a sleeping one is never attached.
  if (!gpus.empty() && library_->CanFindByPciAddress()) {
    for (const std::string& address : gpus) {
      // Checked again for each GPU, because the caller has only ruled out that all of them are
      // asleep.
      if (IsRuntimeSuspended(root_, address)) {
        scan.notes.push_back(SuspendedNote("nvml", address));
        continue;
      }
      if (const auto device = library_->DeviceAt(address)) {
        ReadNvmlDevice(scan, *device, address, "GPU " + address);
      } else {
        scan.notes.push_back("nvml: " + address + " is not an NVML GPU");
      }
    }
    return;
  }
  const auto count = library_->DeviceCount();
  if (!count) {
    scan.notes.push_back("nvml: the number of GPUs is not available");
    return;
  }
  for (unsigned index = 0; index < *count; ++index) {
    const auto device = library_->Device(index);
    // A GPU without a handle is passed over and the others keep their NVML index in the label, so
    // "GPU 0" may be followed by "GPU 2".
    if (!device) continue;
    const std::string address = library_->PciAddress(*device).value_or("");
    if (IsRuntimeSuspended(root_, address)) {
      scan.notes.push_back(SuspendedNote("nvml", address));
      continue;
    }
    ReadNvmlDevice(scan, *device, address, "GPU " + std::to_string(index));
  }
}

void NvidiaGpuReader::ReadNvmlDevice(GpuTemperatureScan& scan, nvmlDevice_t device, const std::string& address,
                                     const std::string& label) {
  nvmlReturn_t result = NVML_SUCCESS;
  const auto celsius = library_->Temperature(device, result);
  if (!celsius) {
    scan.notes.push_back("nvml: " + label + ": no temperature (error " + std::to_string(result) + ")");
    return;
  }
  // Only rejects impossible values; the narrower range for graphics cards is left to the callers.
  if (!IsPhysicalCelsius(double(*celsius))) {
    scan.notes.push_back("nvml: " + label + ": temperature " + std::to_string(*celsius) +
                         " outside any physical range");
    return;
  }
  // A missing threshold becomes 0, which stands for unknown, and does not cost the reading.
  const int maximum = static_cast<int>(library_->ShutdownThreshold(device).value_or(0));
  scan.readings.push_back(
      {address, library_->Name(device), "nvml", double(*celsius), 0, maximum, library_->FanSpeeds(device)});
}

// Runs only when NVML gave no reading, and makes its own suspend check before touching a sensor.
// Each device contributes its first temperature, with 0 for both limits.
void NvidiaGpuReader::ReadNouveau(GpuTemperatureScan& scan) {
  for (auto& device : ListHwmonByName(root_, {"nouveau"})) {
    if (IsRuntimeSuspended(root_, device.deviceName)) {
      scan.notes.push_back(SuspendedNote("hwmon:nouveau", device.deviceName));
      continue;
    }
    ReadHwmonTemperatures(device);
    if (device.temperatures.empty()) {
      scan.notes.push_back("hwmon:nouveau: " + device.path + ": no readable temperature");
      continue;
    }
    scan.readings.push_back(
        {device.deviceName, device.name, "hwmon:nouveau", device.temperatures.front().celsius, 0, 0});
  }
}

}  // namespace caldera
