#pragma once
// Everything the program reads about its graphics cards, in one object kept
// for the run: the adapter names for start-up and rescan, the AMD reader in
// the role of the ADL library and the NVIDIA reader. Every operation may be
// called from the UI thread and a worker at the same time.
#include <string>

#include "sensors/gpu/amd_gpu.h"
#include "sensors/gpu/gpu_names.h"
#include "sensors/gpu/nvidia_gpu.h"
#include "sensors/gpu/nvml_library.h"
#include "sensors/system_root.h"

namespace caldera {

class GpuSensors {
 public:
  explicit GpuSensors(SystemRoot root, std::string nvmlLibrary = DefaultNvmlLibrary())
      : root_(root), amd_(root), nvidia_(root, std::move(nvmlLibrary)) {}

  // The adapter description and the number of distinct adapters.
  GpuNames ReadGpuNames() const { return caldera::ReadGpuNames(root_); }
  // The same in the shape discovery uses: the description, and the number of
  // distinct adapters added to adapterCount (which is unchanged without cards).
  std::string ReadGpuNames(int& adapterCount) const {
    GpuNames names = ReadGpuNames();
    adapterCount += names.adapterCount;
    return std::move(names.description);
  }

  // 1 when an amdgpu/radeon adapter with a temperature sensor exists; becomes AdlAvailable.
  int LoadAdl() { return amd_.LoadAdl(); }
  bool IsAdlLoaded() const { return amd_.IsAdlLoaded(); }
  void UnloadAdl() { amd_.UnloadAdl(); }

  // Degrees of the last awake AMD adapter; unchanged when none was read. Returns 1.
  int ReadAdlTemperature(double& celsius) { return amd_.ReadAdlTemperature(celsius); }
  // Degrees of the last awake NVIDIA GPU (NVML, else nouveau); unchanged when none. Returns 1.
  int ReadNvidiaTemperature(int& current, int& minimum, int& maximum) {
    return nvidia_.ReadNvidiaTemperature(current, minimum, maximum);
  }

  // The readers themselves, for the report's per-adapter detail.
  AmdGpuReader& amd() { return amd_; }
  NvidiaGpuReader& nvidia() { return nvidia_; }
  const SystemRoot& root() const { return root_; }

 private:
  const SystemRoot root_;
  AmdGpuReader amd_;
  NvidiaGpuReader nvidia_;
};

}  // namespace caldera
