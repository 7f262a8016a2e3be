#pragma once
// Control functions of the stand-in NVML library. The tests load the library
// with dlopen, as the reader does (the same path gives the same instance),
// and describe the GPUs it reports. Every NVML entry point behaves as the
// documented API: NVML_ERROR_UNINITIALIZED before nvmlInit_v2, a reference
// count across init and shutdown calls.

extern "C" {

// Forgets every GPU and counter; init will succeed.
typedef void (*FakeNvmlResetFn)(void);
// Adds a GPU with its bus id ("00000000:01:00.0"), name, temperature and
// the result code its temperature query gives (0 = success).
typedef void (*FakeNvmlAddGpuFn)(const char* busId, const char* name, unsigned celsius, int temperatureResult);
// The fans of GPU index with their speeds in %: nvmlDeviceGetNumFans gives
// count, or countResult when that is not 0 (a driver without the call, where
// only nvmlDeviceGetFanSpeed answers, for the first fan). A speed of
// kFakeNvmlFanUnreadable makes that fan answer NVML_ERROR_NOT_SUPPORTED.
// GPUs start without fans: every fan call answers NVML_ERROR_NOT_SUPPORTED.
typedef void (*FakeNvmlSetFansFn)(unsigned index, unsigned count, const unsigned* percents, int countResult);
inline constexpr unsigned kFakeNvmlFanUnreadable = ~0u;
// The result nvmlInit_v2 gives from now on.
typedef void (*FakeNvmlSetInitResultFn)(int result);
// Counters since the last reset.
typedef int (*FakeNvmlInitCallsFn)(void);
typedef int (*FakeNvmlOpenSessionsFn)(void);  // init minus shutdown calls, not below 0
typedef int (*FakeNvmlDeviceQueriesFn)(
    unsigned index);  // calls that touched GPU index (temperature, name, threshold, fans)
// Handle look-ups of GPU index (by index or bus id): as in NVML, getting a
// handle attaches the GPU, which wakes one that is runtime-suspended.
typedef int (*FakeNvmlDeviceAttachesFn)(unsigned index);

}  // extern "C"
