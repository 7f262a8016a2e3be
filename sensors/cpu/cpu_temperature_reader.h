#pragma once
// The CPU temperature the sampling timers and discovery read. Sources, in
// order, for each physical core:
//   1. Intel: MSR 0x19C of one logical CPU of the core (TjMax - readout);
//      AMD families 0Fh-15h: the northbridge register, one value per package;
//   2. when that source leaves the value unchanged (no access to the device,
//      AMD family 17h and later, any other vendor): the kernel's coretemp
//      "Core N" input for the core, else the k10temp/zenpower package value.
// A register value outside the physical range counts as no reading.
// The process affinity is never changed: each MSR read names its CPU.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/user_message.h"
#include "sensors/cpu/cpu_identity.h"
#include "sensors/cpu/hwmon_cpu_temperatures.h"
#include "sensors/hw/ols_api.h"
#include "sensors/identity/cpu_topology.h"

namespace caldera {

class CpuTemperatureReader {
 public:
  using HwmonScan = std::function<std::vector<HwmonDevice>()>;
  using TjMaxOfCore = std::function<float(int core)>;

  struct Sources {
    OlsApi* api = nullptr;    // null: no hardware access at all
    int32_t driverReady = 0;  // result of InitHardwareAccess
    CpuIdentity cpu;
    std::vector<PhysicalCore> cores;  // ReadPhysicalCores
    TjMaxOfCore tjmax;                // the core record's TjMax; null: 100
    HwmonScan scanHwmon;              // ScanCpuHwmon over the system root; null: none
    ShowUserMessage showMessage;      // the no-source message (IMessageBox seam)
  };
  using PerCoreSource = std::function<void(int core, double value, const std::string& source)>;

  explicit CpuTemperatureReader(Sources sources);

  // One reading of core coreIndex into value; value is unchanged when no
  // source has one. On Intel, when neither the registers (not ready, or
  // refused) nor the kernel give a reading, the no-source message is shown,
  // once for the life of the reader.
  void ReadCpuTemperature(int coreIndex, double& value);

  // Reads cores 0..coreCount-1 into one shared value (0 before core 0), so a
  // core no source can read repeats the previous core's value, and hands each
  // core's value to perCore. The kernel's sensors are scanned once per pass.
  // The no-source message is shown (once) when no core of the pass had a reading.
  void SampleCoreTemperatures(int coreCount, const std::function<void(int core, double value)>& perCore);
  // The same pass, naming each core's source (empty: the value was repeated).
  void SampleCoreSources(int coreCount, const PerCoreSource& perCore);

  // As ReadCpuTemperature, naming the source that gave the value ("msr",
  // "pci", "hwmon:coretemp", ...), or empty when value was left unchanged.
  std::string ReadWithSource(int coreIndex, double& value);

  const CpuIdentity& cpu() const { return sources_.cpu; }
  const std::vector<PhysicalCore>& cores() const { return sources_.cores; }

 private:
  bool MsrPathReady() const { return sources_.api != nullptr && sources_.driverReady != 0; }
  float TjMax(int core) const { return sources_.tjmax ? sources_.tjmax(core) : 100.0f; }
  HwmonCpuTemperatures ScanKernelSensors() const;
  std::string ReadRegisters(int coreIndex, double& value);
  std::string ReadCore(int coreIndex, double& value, std::optional<HwmonCpuTemperatures>& hwmon);
  void ReportNoSourceOnce();

  Sources sources_;
  std::atomic<bool> noSourceReported_{false};  // discovery and the UI thread may both read
};

// The sources of the running system (or of a recorded tree below root): its
// core topology and its coretemp/k10temp/zenpower devices. TjMax and the
// message sink are the caller's to add.
CpuTemperatureReader::Sources SystemCpuSources(const SystemRoot& root, OlsApi* api, int32_t driverReady,
                                               CpuIdentity cpu);

}  // namespace caldera
