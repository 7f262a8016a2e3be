#pragma once
// The few entry points of NVIDIA's management library (libnvidia-ml.so.1)
// this program calls, declared from the library's documented C interface so
// that neither its headers nor the library are needed to build. The library
// is loaded at run time; these are the types of the looked-up functions.

extern "C" {

typedef int nvmlReturn_t;  // a C enum: NVML_SUCCESS or an error code
typedef struct nvmlDevice_st* nvmlDevice_t;

enum : nvmlReturn_t {
  NVML_SUCCESS = 0,
  NVML_ERROR_UNINITIALIZED = 1,
  NVML_ERROR_INVALID_ARGUMENT = 2,
  NVML_ERROR_NOT_SUPPORTED = 3,
  NVML_ERROR_DRIVER_NOT_LOADED = 9,
  NVML_ERROR_GPU_IS_LOST = 15,
  NVML_ERROR_UNKNOWN = 999,
};

enum nvmlTemperatureSensors_t : int { NVML_TEMPERATURE_GPU = 0 };
enum nvmlTemperatureThresholds_t : int {
  NVML_TEMPERATURE_THRESHOLD_SHUTDOWN = 0,
  NVML_TEMPERATURE_THRESHOLD_SLOWDOWN = 1
};

constexpr unsigned kNvmlDeviceNameBufferSize = 96;  // NVML_DEVICE_NAME_V2_BUFFER_SIZE

struct nvmlPciInfo_t {
  char busIdLegacy[16];  // "0000:01:00.0" (older form)
  unsigned int domain;
  unsigned int bus;
  unsigned int device;
  unsigned int pciDeviceId;  // device id in the high 16 bits, vendor id in the low 16
  unsigned int pciSubSystemId;
  char busId[32];  // "00000000:01:00.0"
};

typedef nvmlReturn_t (*NvmlInitFn)(void);                           // nvmlInit_v2
typedef nvmlReturn_t (*NvmlShutdownFn)(void);                       // nvmlShutdown
typedef nvmlReturn_t (*NvmlDeviceGetCountFn)(unsigned int* count);  // nvmlDeviceGetCount_v2
typedef nvmlReturn_t (*NvmlDeviceGetHandleByIndexFn)(unsigned int index, nvmlDevice_t* device);       // ..._v2
typedef nvmlReturn_t (*NvmlDeviceGetHandleByPciBusIdFn)(const char* pciBusId, nvmlDevice_t* device);  // ..._v2
typedef nvmlReturn_t (*NvmlDeviceGetPciInfoFn)(nvmlDevice_t device, nvmlPciInfo_t* pci);              // ..._v3
typedef nvmlReturn_t (*NvmlDeviceGetNameFn)(nvmlDevice_t device, char* name, unsigned int length);
typedef nvmlReturn_t (*NvmlDeviceGetTemperatureFn)(nvmlDevice_t device, nvmlTemperatureSensors_t sensor,
                                                   unsigned int* celsius);
typedef nvmlReturn_t (*NvmlDeviceGetTemperatureThresholdFn)(nvmlDevice_t device, nvmlTemperatureThresholds_t threshold,
                                                            unsigned int* celsius);
// Fan speeds are percentages of each fan's maximum. nvmlDeviceGetFanSpeed
// gives the first fan only; newer drivers count the fans and read each.
typedef nvmlReturn_t (*NvmlDeviceGetFanSpeedFn)(nvmlDevice_t device, unsigned int* percent);
typedef nvmlReturn_t (*NvmlDeviceGetNumFansFn)(nvmlDevice_t device, unsigned int* fans);
typedef nvmlReturn_t (*NvmlDeviceGetFanSpeedV2Fn)(nvmlDevice_t device, unsigned int fan, unsigned int* percent);

}  // extern "C"
