/*
 * Loads NVIDIA's management library at run time and wraps its C calls, so that callers get
 * optionals, strings and vectors instead of status codes and out-parameters. Open resolves the
 * symbols once into function pointers and the other methods call through them. Init has to succeed
 * before devices are queried, and the handles obtained from Device or DeviceAt are passed back in
 * by the caller. Pointers that Open does not insist on may be null and are tested before use; the
 * required ones are called untested.
 */
#include "sensors/gpu/nvml_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sensors/gpu/pci_address.h"

namespace caldera {
namespace {

// More fans than any card carries: a count beyond it is the library's error.
constexpr unsigned kMostFans = 16;

// dlsym gives null for a name the library lacks, and the cast keeps it null, so callers can test
// the result.
template <typename Function>
Function Lookup(void* handle, const char* name) {
  return reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

std::string DefaultNvmlLibrary() {
  // An empty value counts as unset. The default has no slash, so the dynamic linker looks for it
  // in its usual search places.
  const char* path = secure_getenv("CALDERA_NVML_LIBRARY");
  return path != nullptr && *path != '\0' ? path : "libnvidia-ml.so.1";
}

std::unique_ptr<NvmlLibrary> NvmlLibrary::Open(const std::string& path, std::string& error) {
  // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a later call;
  // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror may return null, which must not be assigned to a std::string.
    const char* reason = dlerror();
    error = reason != nullptr ? reason : path + ": cannot be loaded";
    return nullptr;
  }
  // From here on the object owns the handle, so the early return below unloads the library through
  // the destructor.
  std::unique_ptr<NvmlLibrary> library(new NvmlLibrary(handle));
  library->init_ = Lookup<NvmlInitFn>(handle, "nvmlInit_v2");
  library->shutdown_ = Lookup<NvmlShutdownFn>(handle, "nvmlShutdown");
  library->getCount_ = Lookup<NvmlDeviceGetCountFn>(handle, "nvmlDeviceGetCount_v2");
  library->getHandle_ = Lookup<NvmlDeviceGetHandleByIndexFn>(handle, "nvmlDeviceGetHandleByIndex_v2");
  library->getTemperature_ = Lookup<NvmlDeviceGetTemperatureFn>(handle, "nvmlDeviceGetTemperature");
  library->getHandleByBusId_ = Lookup<NvmlDeviceGetHandleByPciBusIdFn>(handle, "nvmlDeviceGetHandleByPciBusId_v2");
  library->getPciInfo_ = Lookup<NvmlDeviceGetPciInfoFn>(handle, "nvmlDeviceGetPciInfo_v3");
  library->getName_ = Lookup<NvmlDeviceGetNameFn>(handle, "nvmlDeviceGetName");
  library->getThreshold_ = Lookup<NvmlDeviceGetTemperatureThresholdFn>(handle, "nvmlDeviceGetTemperatureThreshold");
  library->getFanSpeed_ = Lookup<NvmlDeviceGetFanSpeedFn>(handle, "nvmlDeviceGetFanSpeed");
  library->getNumFans_ = Lookup<NvmlDeviceGetNumFansFn>(handle, "nvmlDeviceGetNumFans");
  library->getFanSpeedOf_ = Lookup<NvmlDeviceGetFanSpeedV2Fn>(handle, "nvmlDeviceGetFanSpeed_v2");
  // Entry points outside this test may stay null; the methods that use them then report nothing
  // instead of failing the whole load.
  if (!library->init_ || !library->shutdown_ || !library->getCount_ || !library->getHandle_ ||
      !library->getTemperature_) {
    error = path + ": a required NVML function is missing";
    return nullptr;
  }
  return library;
}

// The looked-up pointers must not be called after this, which is why shutting NVML down has to
// come earlier.
NvmlLibrary::~NvmlLibrary() { dlclose(handle_); }

std::optional<unsigned> NvmlLibrary::DeviceCount() {
  unsigned count = 0;
  // A machine with no GPUs can still succeed with 0, which callers can tell apart from nullopt.
  if (getCount_(&count) != NVML_SUCCESS) return std::nullopt;
  return count;
}

std::optional<nvmlDevice_t> NvmlLibrary::Device(unsigned index) {
  nvmlDevice_t device = nullptr;
  if (getHandle_(index, &device) != NVML_SUCCESS) return std::nullopt;
  return device;
}

std::optional<nvmlDevice_t> NvmlLibrary::DeviceAt(const std::string& pciAddress) {
  if (!getHandleByBusId_) return std::nullopt;
  nvmlDevice_t device = nullptr;
  if (getHandleByBusId_(pciAddress.c_str(), &device) != NVML_SUCCESS) return std::nullopt;
  return device;
}

std::optional<std::string> NvmlLibrary::PciAddress(nvmlDevice_t device) {
  if (!getPciInfo_) return std::nullopt;
  nvmlPciInfo_t info{};
  if (getPciInfo_(device, &info) != NVML_SUCCESS) return std::nullopt;
  // strnlen keeps the view inside the array even without a terminator. As info starts zeroed, a
  // busId left unfilled reads as empty and the legacy field is used.
  std::string_view busId(info.busId, strnlen(info.busId, sizeof info.busId));
  if (busId.empty()) busId = std::string_view(info.busIdLegacy, strnlen(info.busIdLegacy, sizeof info.busIdLegacy));
  return NormalisePciAddress(busId);
}

std::string NvmlLibrary::Name(nvmlDevice_t device) {
  if (!getName_) return {};
  char name[kNvmlDeviceNameBufferSize] = {};
  if (getName_(device, name, sizeof name) != NVML_SUCCESS) return {};
  return std::string(name, strnlen(name, sizeof name));
}

std::optional<unsigned> NvmlLibrary::Temperature(nvmlDevice_t device, nvmlReturn_t& result) {
  unsigned celsius = 0;
  // The code is stored on success too, so result never keeps a value from an earlier call.
  result = getTemperature_(device, NVML_TEMPERATURE_GPU, &celsius);
  if (result != NVML_SUCCESS) return std::nullopt;
  return celsius;
}

std::optional<unsigned> NvmlLibrary::ShutdownThreshold(nvmlDevice_t device) {
  if (!getThreshold_) return std::nullopt;
  unsigned celsius = 0;
  if (getThreshold_(device, NVML_TEMPERATURE_THRESHOLD_SHUTDOWN, &celsius) != NVML_SUCCESS) return std::nullopt;
  return celsius;
}

std::vector<std::pair<unsigned, unsigned>> NvmlLibrary::FanSpeeds(nvmlDevice_t device) {
  std::vector<std::pair<unsigned, unsigned>> speeds;
  unsigned fans = 0;
  // A successful count of 0 returns an empty list without trying the older call; only a missing
  // entry point or a failed count falls through to it.
  if (getNumFans_ && getFanSpeedOf_ && getNumFans_(device, &fans) == NVML_SUCCESS) {
    // Capping the count bounds the loop: a reported 40 fans leads to 16 reads.
    for (unsigned fan = 0; fan < std::min(fans, kMostFans); ++fan) {
      unsigned percent = 0;
      // NVML numbers fans from 0, the result from 1. If fan 0 fails and fan 1 gives 45, the list
      // is just {2, 45}, so the position in the list is not the fan number.
      if (getFanSpeedOf_(device, fan, &percent) == NVML_SUCCESS) speeds.emplace_back(fan + 1, percent);
    }
    return speeds;
  }
  // Drivers before the per-fan calls know the first fan only.
  unsigned percent = 0;
  if (getFanSpeed_ && getFanSpeed_(device, &percent) == NVML_SUCCESS) speeds.emplace_back(1, percent);
  return speeds;
}

}  // namespace caldera
