#pragma once
// NVIDIA's management library loaded at run time. One object owns one
// dlopen handle; every call goes through the looked-up entry points.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sensors/gpu/nvml_api.h"

namespace caldera {

// The library's usual name; CALDERA_NVML_LIBRARY replaces it (meant for tests,
// which load a stand-in; ignored in set-uid processes).
std::string DefaultNvmlLibrary();

class NvmlLibrary {
 public:
  // Loads the library and looks up its entry points. nullptr, with the
  // reason in error, when it cannot be loaded or lacks a required function
  // (init, shutdown, count, handle by index, temperature).
  static std::unique_ptr<NvmlLibrary> Open(const std::string& path, std::string& error);
  ~NvmlLibrary();  // unloads the library; the caller shuts NVML down first
  NvmlLibrary(const NvmlLibrary&) = delete;
  NvmlLibrary& operator=(const NvmlLibrary&) = delete;

  // nvmlInit_v2 / nvmlShutdown; NVML counts them, each init needs one shutdown.
  nvmlReturn_t Init() { return init_(); }
  void Shutdown() { shutdown_(); }
  // The number of GPUs; nullopt when NVML cannot tell (not initialised, no driver).
  std::optional<unsigned> DeviceCount();
  // The handle of GPU index (0 .. count - 1); nullopt when it cannot be had.
  // Taking a handle attaches NVML to that GPU, which wakes it from runtime
  // suspend.
  std::optional<nvmlDevice_t> Device(unsigned index);
  // Whether GPUs can be looked up by PCI address (DeviceAt).
  bool CanFindByPciAddress() const { return getHandleByBusId_ != nullptr; }
  // The handle of the GPU at a PCI address ("0000:01:00.0"), attaching only
  // that GPU; nullopt when NVML does not know it or has no such look-up.
  std::optional<nvmlDevice_t> DeviceAt(const std::string& pciAddress);
  // The device's PCI address in sysfs form; nullopt when the library cannot tell.
  std::optional<std::string> PciAddress(nvmlDevice_t device);
  // The marketing name, "NVIDIA GeForce RTX 3090"; empty when unknown.
  std::string Name(nvmlDevice_t device);
  // The GPU die temperature in whole degrees; nullopt with NVML's code in result.
  std::optional<unsigned> Temperature(nvmlDevice_t device, nvmlReturn_t& result);
  // The temperature at which the GPU shuts down; nullopt when not reported.
  std::optional<unsigned> ShutdownThreshold(nvmlDevice_t device);
  // Each fan's speed in % of its maximum, as {fan number from 1, percent};
  // fans that give no speed are left out, and a GPU without fans gives none.
  std::vector<std::pair<unsigned, unsigned>> FanSpeeds(nvmlDevice_t device);

 private:
  explicit NvmlLibrary(void* handle) : handle_(handle) {}
  void* handle_;
  NvmlInitFn init_ = nullptr;
  NvmlShutdownFn shutdown_ = nullptr;
  NvmlDeviceGetCountFn getCount_ = nullptr;
  NvmlDeviceGetHandleByIndexFn getHandle_ = nullptr;
  NvmlDeviceGetTemperatureFn getTemperature_ = nullptr;
  NvmlDeviceGetHandleByPciBusIdFn getHandleByBusId_ = nullptr;  // optional
  NvmlDeviceGetPciInfoFn getPciInfo_ = nullptr;                 // optional
  NvmlDeviceGetNameFn getName_ = nullptr;                       // optional
  NvmlDeviceGetTemperatureThresholdFn getThreshold_ = nullptr;  // optional
  NvmlDeviceGetFanSpeedFn getFanSpeed_ = nullptr;               // optional
  NvmlDeviceGetNumFansFn getNumFans_ = nullptr;                 // optional
  NvmlDeviceGetFanSpeedV2Fn getFanSpeedOf_ = nullptr;           // optional
};

}  // namespace caldera
