/*
 * Adds the CPU readings to the report along with notes on sources that cannot be used. The
 * register access is probed first, then the hwmon devices, and last the reader samples the cores.
 * The notes do not stop the sampling, so a report can hold both a note and readings.
 */
#include "sensors/cpu/cpu_report_linux.h"

#include <cstdio>

#include "sensors/cpu/amd_northbridge_temperature.h"

namespace caldera {
namespace {

void NoteRegisterAccess(SensorReport& report, LinuxOlsApi& api, const CpuIdentity& cpu,
                        const std::vector<PhysicalCore>& cores) {
  if (IsVendor(cpu, kIntelVendor)) {
    // The access check covers the first core's path alone.
    const std::string path = api.MsrPath(LogicalCpuForCore(cores, 0));
    const std::string problem = LinuxOlsApi::AccessProblem(path, false);
    const char* hint = problem == "no such file" ? " (load the msr module)" : " (needs root)";
    if (!problem.empty()) report.notes.push_back("msr: " + path + ": " + problem + hint);
  } else if (IsVendor(cpu, kAmdVendor)) {
    char family[8];
    std::snprintf(family, sizeof family, "0x%02X", cpu.family);
    if (!HasNorthbridgeSensor(cpu.family)) {
      report.notes.push_back(std::string("pci: AMD family ") + family + " has no northbridge temperature register");
      return;
    }
    uint32_t value = 0;
    // A trial read: its success matters here, and the value is dropped.
    if (!api.ReadPciConfigDwordEx(kAmdMiscControlAddress, 0xA4, value)) {
      report.notes.push_back("pci: " + api.PciConfigPath(kAmdMiscControlAddress) +
                             ": thermal register not readable (needs root)");
    }
  } else {
    report.notes.push_back("cpu: vendor \"" + cpu.vendor + "\" has no register sensor");
  }
}

}  // namespace

void AppendCpuReadings(SensorReport& report, CpuTemperatureReader& reader, LinuxOlsApi& api, const SystemRoot& root,
                       int coreCount) {
  NoteRegisterAccess(report, api, reader.cpu(), reader.cores());
  if (ScanCpuHwmon(root).empty()) report.notes.push_back("hwmon: no coretemp, k10temp or zenpower device");
  bool any = false;
  reader.SampleCoreSources(coreCount, [&](int core, double value, const std::string& source) {
    // An empty source marks a core without a reading; it is left out rather than listed with a
    // meaningless value.
    if (source.empty()) return;
    report.readings.push_back({"cpu", "Core " + std::to_string(core), value, kCelsiusUnit, source});
    any = true;
  });
  // Added when no core at all named a source.
  if (!any) report.notes.push_back("cpu: no temperature source could be read");
}

}  // namespace caldera
