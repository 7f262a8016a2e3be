#pragma once
// AMD graphics temperatures from the kernel's amdgpu and radeon hwmon
// devices. "Loading" finds the adapters; a rescan unloads and loads again
// while another thread may be reading, which is safe: a reader keeps the
// adapter list it started with.
#include <memory>
#include <mutex>
#include <vector>

#include "sensors/gpu/gpu_temperature.h"
#include "sensors/hwmon/hwmon.h"
#include "sensors/system_root.h"

namespace caldera {

class AmdGpuReader {
 public:
  explicit AmdGpuReader(SystemRoot root) : root_(std::move(root)) {}

  // Finds the amdgpu/radeon hwmon devices that have a temperature input
  // (without reading one). 1 when there is at least one, else 0.
  int LoadAdl();
  // Whether the last LoadAdl found adapters and no UnloadAdl followed.
  bool IsAdlLoaded() const;
  // Forgets the adapters; readings leave their output unchanged until the next LoadAdl.
  void UnloadAdl();

  // Reads every adapter that is awake; the last one read wins. Returns 1;
  // celsius is unchanged when nothing is loaded, every adapter is
  // runtime-suspended or no input could be read.
  int ReadAdlTemperature(double& celsius);

  // Every awake adapter's reading, and a note for each one skipped.
  GpuTemperatureScan ReadAll();

 private:
  using AdapterList = std::vector<HwmonDevice>;
  std::shared_ptr<const AdapterList> Adapters() const;

  const SystemRoot root_;
  mutable std::mutex mutex_;  // guards adapters_ (the pointer, not the list)
  std::shared_ptr<const AdapterList> adapters_;
};

}  // namespace caldera
