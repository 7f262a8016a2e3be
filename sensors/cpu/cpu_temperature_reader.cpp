#include "sensors/cpu/cpu_temperature_reader.h"

#include <optional>

#include "sensors/cpu/amd_northbridge_temperature.h"
#include "sensors/cpu/msr_core_temperature.h"

namespace caldera {

CpuTemperatureReader::CpuTemperatureReader(Sources sources) : sources_(std::move(sources)) {}

HwmonCpuTemperatures CpuTemperatureReader::ScanKernelSensors() const {
  return HwmonCpuTemperatures(sources_.scanHwmon ? sources_.scanHwmon() : std::vector<HwmonDevice>{},
                              sources_.cores);
}

std::string CpuTemperatureReader::ReadCore(int coreIndex, double& value,
                                           std::optional<HwmonCpuTemperatures>& hwmon) {
  if (coreIndex < 0) return {};
  const bool intel = IsVendor(sources_.cpu, kIntelVendor);
  if (intel && MsrPathReady()) {
    const int cpu = LogicalCpuForCore(sources_.cores, coreIndex);
    if (ReadIntelCoreTemperature(*sources_.api, cpu, TjMax(coreIndex), value)) return "msr";
  }
  if (IsVendor(sources_.cpu, kAmdVendor) && MsrPathReady()) {
    if (ReadAmdTemperature(*sources_.api, sources_.cpu.family, sources_.cpu.model, value)) return "pci";
  }

  if (!hwmon) hwmon.emplace(ScanKernelSensors());  // scanned on first need only
  if (const auto reading = hwmon->ForCore(coreIndex)) {
    value = reading->celsius;
    return reading->source;
  }
  // Only when the register path was the one to use and is not ready; a
  // kernel reading above makes it needless.
  if (intel && !MsrPathReady() && sources_.showMessage) {
    sources_.showMessage(kDriverLoadFailedText, kDriverLoadFailedCaption, MessageIcon::kError);
  }
  return {};
}

std::string CpuTemperatureReader::ReadWithSource(int coreIndex, double& value) {
  std::optional<HwmonCpuTemperatures> hwmon;
  return ReadCore(coreIndex, value, hwmon);
}

void CpuTemperatureReader::ReadCpuTemperature(int coreIndex, double& value) { ReadWithSource(coreIndex, value); }

void CpuTemperatureReader::SampleCoreTemperatures(int coreCount,
                                                  const std::function<void(int core, double value)>& perCore) {
  std::optional<HwmonCpuTemperatures> hwmon;  // one scan of the kernel sensors per pass
  double value = 0;
  for (int core = 0; core < coreCount; ++core) {
    ReadCore(core, value, hwmon);
    perCore(core, value);
  }
}

}  // namespace caldera
