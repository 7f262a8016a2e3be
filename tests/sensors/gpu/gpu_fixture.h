#pragma once
// Test helpers: a writable copy of a recorded sysfs tree (to put a GPU to
// sleep or wake it), and the control functions of the stand-in NVML library.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_nvml.h"
#include "sensors/system_root.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera::test {

inline std::string FixtureTree(const std::string& name) { return std::string(CALDERA_FIXTURES) + "/gpu/" + name; }

class FixtureCopy {
 public:
  explicit FixtureCopy(const std::string& name) : folder_(FixtureTree(name)) {}
  SystemRoot root() const { return SystemRoot(folder_.path()); }

  void Write(const std::string& systemPath, const std::string& text) const {
    testing::WriteText(folder_.File(systemPath), text + "\n");
  }
  void SetRuntimeStatus(const std::string& address, const std::string& status) const {
    Write("/sys/bus/pci/devices/" + address + "/power/runtime_status", status);
  }
  void SetPowerControl(const std::string& address, const std::string& control) const {
    Write("/sys/bus/pci/devices/" + address + "/power/control", control);
  }
  // A further NVIDIA display controller, awake, that may sleep.
  void AddNvidiaGpu(const std::string& address) const {
    const std::string folder = "/sys/bus/pci/devices/" + address;
    Write(folder + "/vendor", "0x10de");
    Write(folder + "/device", "0x2204");
    Write(folder + "/class", "0x030000");
    SetRuntimeStatus(address, "active");
    SetPowerControl(address, "auto");
  }

 private:
  testing::TempFolder folder_;
};

// The stand-in library opened a second time: dlopen of the same file gives
// the instance the reader loads, so the test sees and sets its state.
class FakeNvml {
 public:
  FakeNvml() : handle_(dlopen(CALDERA_FAKE_NVML, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
      ADD_FAILURE() << dlerror();
      return;
    }
    reset = Lookup<FakeNvmlResetFn>("fake_nvml_reset");
    addGpu = Lookup<FakeNvmlAddGpuFn>("fake_nvml_add_gpu");
    setFans = Lookup<FakeNvmlSetFansFn>("fake_nvml_set_fans");
    setInitResult = Lookup<FakeNvmlSetInitResultFn>("fake_nvml_set_init_result");
    initCalls = Lookup<FakeNvmlInitCallsFn>("fake_nvml_init_calls");
    openSessions = Lookup<FakeNvmlOpenSessionsFn>("fake_nvml_open_sessions");
    deviceQueries = Lookup<FakeNvmlDeviceQueriesFn>("fake_nvml_device_queries");
    deviceAttaches = Lookup<FakeNvmlDeviceAttachesFn>("fake_nvml_device_attaches");
    reset();
  }
  ~FakeNvml() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  FakeNvml(const FakeNvml&) = delete;
  FakeNvml& operator=(const FakeNvml&) = delete;

  static std::string Path() { return CALDERA_FAKE_NVML; }

  FakeNvmlResetFn reset = nullptr;
  FakeNvmlAddGpuFn addGpu = nullptr;
  FakeNvmlSetFansFn setFans = nullptr;
  FakeNvmlSetInitResultFn setInitResult = nullptr;
  FakeNvmlInitCallsFn initCalls = nullptr;
  FakeNvmlOpenSessionsFn openSessions = nullptr;
  FakeNvmlDeviceQueriesFn deviceQueries = nullptr;
  FakeNvmlDeviceAttachesFn deviceAttaches = nullptr;

 private:
  template <typename Function>
  Function Lookup(const char* name) {
    auto function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (function == nullptr) ADD_FAILURE() << "fake NVML lacks " << name;
    return function;
  }
  void* handle_;
};

}  // namespace caldera::test
