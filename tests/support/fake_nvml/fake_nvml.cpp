/*
 * Answers the NVML entry points from a table of made-up GPUs that a test fills through the
 * fake_nvml_ control functions. Both sides share one State guarded by a single mutex, which every
 * exported function locks for its whole run. A test resets, adds GPUs and sets their fans; the
 * reader then calls init, obtains handles and queries them. Handles are addresses of table
 * entries, so the table must not reallocate while they are in use. Device calls that take a handle
 * pass through Checked, which settles the session, handle and output pointer before any data is
 * touched.
 */
#include "fake_nvml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "sensors/gpu/nvml_api.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// The handles given out point into this table.
struct nvmlDevice_st {
  std::string busId;
  std::string name;
  unsigned celsius = 0;
  int temperatureResult = NVML_SUCCESS;
  std::vector<unsigned> fanPercents;  // kFakeNvmlFanUnreadable for a fan that gives no speed
  int fanCountResult = NVML_ERROR_NOT_SUPPORTED;
  // Counted once Checked has passed, so queries that then answer with an error code are included.
  int queries = 0;
  int attaches = 0;
};

namespace {

struct State {
  // Not recursive: Known, Checked and FanSpeed rely on their caller holding it, and an exported
  // function that called another one would deadlock.
  std::mutex mutex;
  std::vector<nvmlDevice_st> gpus;
  int initResult = NVML_SUCCESS;
  int references = 0;
  int initCalls = 0;
};

// Built on the first call, so it is ready however early a caller reaches the library.
State& state() {
  static State instance;
  return instance;
}

// Compares addresses without following the pointer, so a null or foreign handle is turned down
// without being read.
nvmlDevice_st* Known(nvmlDevice_t device) {
  for (auto& gpu : state().gpus) {
    if (&gpu == device) return &gpu;
  }
  return nullptr;
}

// The common checks of every device call; nullptr means `result` is the answer.
nvmlDevice_st* Checked(nvmlDevice_t device, const void* out, nvmlReturn_t& result) {
  // The session check comes first: with no open session even a bad handle or null output answers
  // NVML_ERROR_UNINITIALIZED, not NVML_ERROR_INVALID_ARGUMENT.
  if (state().references == 0) {
    result = NVML_ERROR_UNINITIALIZED;
    return nullptr;
  }
  nvmlDevice_st* gpu = Known(device);
  result = gpu == nullptr || out == nullptr ? NVML_ERROR_INVALID_ARGUMENT : NVML_SUCCESS;
  return result == NVML_SUCCESS ? gpu : nullptr;
}

}  // namespace

FAKE_EXPORT void fake_nvml_reset(void) {
  std::lock_guard lock(state().mutex);
  state().gpus.clear();
  // push_back moves no entries while the size stays within the capacity, which is what keeps the
  // handed-out addresses good. Handles taken before a reset must not be used after it, since their
  // entries are gone.
  state().gpus.reserve(16);  // handles stay valid while GPUs are added
  state().initResult = NVML_SUCCESS;
  state().references = 0;
  state().initCalls = 0;
}

FAKE_EXPORT void fake_nvml_add_gpu(const char* busId, const char* name, unsigned celsius, int temperatureResult) {
  std::lock_guard lock(state().mutex);
  // A GPU beyond the reserved capacity is dropped silently, because growing would move the table.
  // An untouched vector has no capacity, so fake_nvml_reset has to run before the first GPU is
  // added.
  if (state().gpus.size() < state().gpus.capacity())
    state().gpus.push_back({busId, name, celsius, temperatureResult, {}, NVML_ERROR_NOT_SUPPORTED, 0, 0});
}

FAKE_EXPORT void fake_nvml_set_fans(unsigned index, unsigned count, const unsigned* percents, int countResult) {
  std::lock_guard lock(state().mutex);
  // An unknown index is ignored, so the GPU must be added before its fans are described.
  if (index >= state().gpus.size()) return;
  state().gpus[index].fanPercents.assign(percents, percents + count);
  state().gpus[index].fanCountResult = countResult;
}

FAKE_EXPORT void fake_nvml_set_init_result(int result) {
  std::lock_guard lock(state().mutex);
  state().initResult = result;
}

FAKE_EXPORT int fake_nvml_init_calls(void) {
  std::lock_guard lock(state().mutex);
  return state().initCalls;
}

FAKE_EXPORT int fake_nvml_open_sessions(void) {
  std::lock_guard lock(state().mutex);
  return state().references;
}

FAKE_EXPORT int fake_nvml_device_queries(unsigned index) {
  std::lock_guard lock(state().mutex);
  return index < state().gpus.size() ? state().gpus[index].queries : 0;
}

FAKE_EXPORT int fake_nvml_device_attaches(unsigned index) {
  std::lock_guard lock(state().mutex);
  return index < state().gpus.size() ? state().gpus[index].attaches : 0;
}

FAKE_EXPORT nvmlReturn_t nvmlInit_v2(void) {
  std::lock_guard lock(state().mutex);
  // Counted before the result is decided, so failed attempts show in the count while opening no
  // session.
  ++state().initCalls;
  if (state().initResult != NVML_SUCCESS) return state().initResult;
  ++state().references;
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlShutdown(void) {
  std::lock_guard lock(state().mutex);
  // Refusing here keeps the count from going negative. After two inits and one shutdown the
  // library still answers; the second shutdown ends it.
  if (state().references == 0) return NVML_ERROR_UNINITIALIZED;
  --state().references;
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetCount_v2(unsigned int* count) {
  std::lock_guard lock(state().mutex);
  if (state().references == 0) return NVML_ERROR_UNINITIALIZED;
  if (count == nullptr) return NVML_ERROR_INVALID_ARGUMENT;
  *count = static_cast<unsigned>(state().gpus.size());
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetHandleByIndex_v2(unsigned int index, nvmlDevice_t* device) {
  std::lock_guard lock(state().mutex);
  if (state().references == 0) return NVML_ERROR_UNINITIALIZED;
  if (device == nullptr || index >= state().gpus.size()) return NVML_ERROR_INVALID_ARGUMENT;
  *device = &state().gpus[index];
  // Counted as an attach and not as a query, so a test can tell taking a handle from reading
  // values.
  ++state().gpus[index].attaches;
  return NVML_SUCCESS;
}

namespace {

// "domain:bus:device.function" or "bus:device.function", hexadecimal, as NVML
// takes them; false for anything else.
bool ParseBusId(const char* text, unsigned (&parts)[4]) {
  // Catches trailing text: with "01:00.0x" the last %c also matches, the scan returns one more
  // than expected and the id is refused.
  char end = 0;
  if (std::sscanf(text, "%x:%x:%x.%x%c", &parts[0], &parts[1], &parts[2], &parts[3], &end) == 4) return true;
  // The first scan may have stored the bus in parts[0] before it failed, so the domain is set back
  // to 0. "01:00.0" thus becomes 0, 1, 0, 0, the same as "00000000:01:00.0".
  parts[0] = 0;
  return std::sscanf(text, "%x:%x.%x%c", &parts[1], &parts[2], &parts[3], &end) == 3;
}

}  // namespace

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetHandleByPciBusId_v2(const char* busId, nvmlDevice_t* device) {
  std::lock_guard lock(state().mutex);
  if (state().references == 0) return NVML_ERROR_UNINITIALIZED;
  unsigned wanted[4];
  if (busId == nullptr || device == nullptr || !ParseBusId(busId, wanted)) return NVML_ERROR_INVALID_ARGUMENT;
  for (auto& gpu : state().gpus) {
    unsigned parts[4];
    // Comparing numbers instead of text makes leading zeros, letter case and a left-out zero
    // domain irrelevant. If two GPUs share a bus id, the one added first is found.
    if (ParseBusId(gpu.busId.c_str(), parts) && std::equal(parts, parts + 4, wanted)) {
      *device = &gpu;
      ++gpu.attaches;
      return NVML_SUCCESS;
    }
  }
  return 6;  // NVML_ERROR_NOT_FOUND
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetPciInfo_v3(nvmlDevice_t device, nvmlPciInfo_t* pci) {
  std::lock_guard lock(state().mutex);
  nvmlReturn_t result;
  nvmlDevice_st* gpu = Checked(device, pci, result);
  if (gpu == nullptr) return result;
  // Fields other than busId read as zero. This call leaves the query counter alone, unlike the
  // name, temperature, threshold and fan calls.
  std::memset(pci, 0, sizeof *pci);
  std::snprintf(pci->busId, sizeof pci->busId, "%s", gpu->busId.c_str());
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetName(nvmlDevice_t device, char* name, unsigned int length) {
  std::lock_guard lock(state().mutex);
  nvmlReturn_t result;
  nvmlDevice_st* gpu = Checked(device, name, result);
  if (gpu == nullptr) return result;
  ++gpu->queries;
  // The terminating NUL needs room too: a name of 8 characters requires a length of at least 9.
  // Nothing is written when the buffer is too small.
  if (length <= gpu->name.size()) return 7;  // NVML_ERROR_INSUFFICIENT_SIZE
  std::memcpy(name, gpu->name.c_str(), gpu->name.size() + 1);
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetTemperature(nvmlDevice_t device, nvmlTemperatureSensors_t sensor,
                                                  unsigned int* celsius) {
  std::lock_guard lock(state().mutex);
  nvmlReturn_t result;
  nvmlDevice_st* gpu = Checked(device, celsius, result);
  if (gpu == nullptr) return result;
  ++gpu->queries;
  if (sensor != NVML_TEMPERATURE_GPU) return NVML_ERROR_INVALID_ARGUMENT;
  // The configured failure leaves the output untouched, so a caller must look at the result code
  // first.
  if (gpu->temperatureResult != NVML_SUCCESS) return gpu->temperatureResult;
  *celsius = gpu->celsius;
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetTemperatureThreshold(nvmlDevice_t device, nvmlTemperatureThresholds_t threshold,
                                                           unsigned int* celsius) {
  std::lock_guard lock(state().mutex);
  nvmlReturn_t result;
  nvmlDevice_st* gpu = Checked(device, celsius, result);
  if (gpu == nullptr) return result;
  ++gpu->queries;
  // Every GPU reports the same shutdown limit, and no other threshold is offered.
  if (threshold != NVML_TEMPERATURE_THRESHOLD_SHUTDOWN) return NVML_ERROR_NOT_SUPPORTED;
  *celsius = 98;
  return NVML_SUCCESS;
}

namespace {

// Shared by both fan speed calls; the caller must already hold the mutex.
nvmlReturn_t FanSpeed(nvmlDevice_t device, unsigned fan, unsigned* percent) {
  nvmlReturn_t result;
  nvmlDevice_st* gpu = Checked(device, percent, result);
  if (gpu == nullptr) return result;
  ++gpu->queries;
  // The range test has to come first, as it guards the element access after it. A GPU without fans
  // fails it even for fan 0.
  if (fan >= gpu->fanPercents.size() || gpu->fanPercents[fan] == kFakeNvmlFanUnreadable) {
    return NVML_ERROR_NOT_SUPPORTED;
  }
  *percent = gpu->fanPercents[fan];
  return NVML_SUCCESS;
}

}  // namespace

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetNumFans(nvmlDevice_t device, unsigned int* fans) {
  std::lock_guard lock(state().mutex);
  nvmlReturn_t result;
  nvmlDevice_st* gpu = Checked(device, fans, result);
  if (gpu == nullptr) return result;
  ++gpu->queries;
  // Affects the count alone: FanSpeed does not look at this code, so speeds can still be read when
  // counting fails.
  if (gpu->fanCountResult != NVML_SUCCESS) return gpu->fanCountResult;
  *fans = static_cast<unsigned>(gpu->fanPercents.size());
  return NVML_SUCCESS;
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetFanSpeed_v2(nvmlDevice_t device, unsigned int fan, unsigned int* percent) {
  std::lock_guard lock(state().mutex);
  return FanSpeed(device, fan, percent);
}

FAKE_EXPORT nvmlReturn_t nvmlDeviceGetFanSpeed(nvmlDevice_t device, unsigned int* percent) {
  std::lock_guard lock(state().mutex);
  return FanSpeed(device, 0, percent);
}
