/*
 * Reads core temperatures by trying the processor's registers first and the kernel's hwmon devices
 * second, and names the source in a string that is empty when there is no reading. Single reads
 * and whole passes both go through ReadCore. The hwmon snapshot they hand it lives for one call,
 * so cores of a pass share one scan while the next pass sees new values. After construction the
 * only member that changes is the flag that limits the message to one showing.
 */
#include "sensors/cpu/cpu_temperature_reader.h"

#include <optional>

#include "model/user_texts.h"
#include "sensors/cpu/amd_northbridge_temperature.h"
#include "sensors/cpu/msr_core_temperature.h"
#include "sensors/reading_ranges.h"

namespace caldera {

CpuTemperatureReader::CpuTemperatureReader(Sources sources) : sources_(std::move(sources)) {}

HwmonCpuTemperatures CpuTemperatureReader::ScanKernelSensors() const {
  return HwmonCpuTemperatures(sources_.scanHwmon ? sources_.scanHwmon() : std::vector<HwmonDevice>{}, sources_.cores);
}

std::string CpuTemperatureReader::ReadRegisters(int coreIndex, double& value) {
  // Work on a copy: the register functions may store a number that the range check then rejects,
  // and the caller's value must stay as it was in that case.
  double reading = value;
  if (IsVendor(sources_.cpu, kIntelVendor) && MsrPathReady()) {
    const int cpu = LogicalCpuForCore(sources_.cores, coreIndex);
    if (ReadIntelCoreTemperature(*sources_.api, cpu, TjMax(coreIndex), reading) && IsPhysicalCelsius(reading)) {
      value = reading;
      return "msr";
    }
  }
  if (IsVendor(sources_.cpu, kAmdVendor) && MsrPathReady()) {
    if (ReadAmdTemperature(*sources_.api, sources_.cpu.family, sources_.cpu.model, reading) &&
        IsPhysicalCelsius(reading)) {
      value = reading;
      return "pci";
    }
  }
  return {};
}

std::string CpuTemperatureReader::ReadCore(int coreIndex, double& value, std::optional<HwmonCpuTemperatures>& hwmon) {
  if (coreIndex < 0) return {};
  if (std::string source = ReadRegisters(coreIndex, value); !source.empty()) return source;
  if (!hwmon) hwmon.emplace(ScanKernelSensors());  // scanned on first need only
  if (const auto reading = hwmon->ForCore(coreIndex)) {
    value = reading->celsius;
    return reading->source;
  }
  return {};
}

void CpuTemperatureReader::ReportNoSourceOnce() {
  // Only the Intel register path has a driver to blame; the box is shown once
  // for the run, not for every core of every pass.
  if (!IsVendor(sources_.cpu, kIntelVendor) || !sources_.showMessage) return;
  // exchange tests and sets in one step, so of two threads that fail together only one shows the
  // box.
  if (noSourceReported_.exchange(true)) return;
  sources_.showMessage(kDriverLoadFailedText, kDriverLoadFailedCaption, MessageIcon::kError);
}

std::string CpuTemperatureReader::ReadWithSource(int coreIndex, double& value) {
  std::optional<HwmonCpuTemperatures> hwmon;
  std::string source = ReadCore(coreIndex, value, hwmon);
  if (source.empty() && coreIndex >= 0) ReportNoSourceOnce();
  return source;
}

void CpuTemperatureReader::ReadCpuTemperature(int coreIndex, double& value) { ReadWithSource(coreIndex, value); }

void CpuTemperatureReader::SampleCoreSources(int coreCount, const PerCoreSource& perCore) {
  std::optional<HwmonCpuTemperatures> hwmon;  // one scan of the kernel sensors per pass
  // Declared outside the loop so that it carries over: if cores 0 and 2 read 50 and 54 and core 1
  // has no source, perCore gets 50, 50, 54.
  double value = 0;
  bool anyRead = false;
  for (int core = 0; core < coreCount; ++core) {
    const std::string source = ReadCore(core, value, hwmon);
    anyRead = anyRead || !source.empty();
    perCore(core, value, source);
  }
  if (coreCount > 0 && !anyRead) ReportNoSourceOnce();
}

void CpuTemperatureReader::SampleCoreTemperatures(int coreCount,
                                                  const std::function<void(int core, double value)>& perCore) {
  SampleCoreSources(coreCount, [&perCore](int core, double value, const std::string&) { perCore(core, value); });
}

}  // namespace caldera
