#pragma once
// NVIDIA graphics temperatures: through NVIDIA's management library (NVML)
// when the proprietary driver is in use, else from the nouveau hwmon device.
//
// A sleeping GPU is never woken. Before NVML is initialised the PCI power
// state of every NVIDIA display device is checked; when all of them are
// runtime-suspended, NVML is not touched at all. Otherwise only the awake
// ones are looked up, by PCI address: NVML attaches to a GPU when its handle
// is taken, and attaching wakes it. An initialised NVML keeps
// the GPU's device file open, which alone stops the kernel from suspending
// it, so on a GPU that may suspend at run time (power/control "auto") NVML is
// shut down again after each reading; elsewhere it stays initialised.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sensors/gpu/gpu_temperature.h"
#include "sensors/gpu/nvml_api.h"
#include "sensors/system_root.h"

namespace caldera {

class NvmlLibrary;

class NvidiaGpuReader {
 public:
  // nvmlLibrary: the file dlopen loads (tests pass a stand-in library).
  explicit NvidiaGpuReader(SystemRoot root, std::string nvmlLibrary);
  ~NvidiaGpuReader();  // shuts NVML down and unloads it
  NvidiaGpuReader(const NvidiaGpuReader&) = delete;
  NvidiaGpuReader& operator=(const NvidiaGpuReader&) = delete;

  // Reads every awake GPU; the last one read successfully wins and sets all
  // three outputs (degrees). Returns 1; outputs are unchanged when no GPU
  // gave a reading. NVML readings come first; nouveau is read only when NVML
  // gave none.
  int ReadNvidiaTemperature(int& current, int& minimum, int& maximum);

  // Every reading of one pass in adapter order, and a note for each GPU or
  // source that gave none. Safe to call from several threads.
  GpuTemperatureScan ReadAll();

 private:
  void ReadThroughNvml(GpuTemperatureScan& scan);
  bool EnsureNvmlSession(GpuTemperatureScan& scan);
  void ReadNvmlDevices(GpuTemperatureScan& scan, const std::vector<std::string>& gpus);
  void ReadNvmlDevice(GpuTemperatureScan& scan, nvmlDevice_t device, const std::string& address,
                      const std::string& label);
  void ReadNouveau(GpuTemperatureScan& scan);

  const SystemRoot root_;
  const std::string libraryPath_;
  std::mutex mutex_;  // one pass at a time: guards everything below
  std::unique_ptr<NvmlLibrary> library_;
  bool loadAttempted_ = false;
  std::string loadError_;
  bool initialised_ = false;  // nvmlInit_v2 succeeded and no shutdown followed
  bool everInitialised_ = false;
  int initFailure_ = 0;  // last nvmlInit_v2 error while never initialised
};

}  // namespace caldera
