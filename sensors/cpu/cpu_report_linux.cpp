#include "sensors/cpu/cpu_report.h"

#include <cstdio>

#include "sensors/cpu/amd_northbridge_temperature.h"
#include "sensors/cpu/cpu_temperature_reader.h"
#include "sensors/cpu/tjmax.h"
#include "sensors/hw/hardware_access.h"
#include "sensors/hw/ols_api_linux.h"

namespace caldera {
namespace {

void NoteRegisterAccess(SensorReport& report, LinuxOlsApi& api, const CpuIdentity& cpu,
                        const std::vector<PhysicalCore>& cores) {
  if (IsVendor(cpu, kIntelVendor)) {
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
    if (!api.ReadPciConfigDwordEx(kAmdMiscControlAddress, 0xA4, value)) {
      report.notes.push_back("pci: " + api.PciConfigPath(kAmdMiscControlAddress) +
                             ": thermal register not readable (needs root)");
    }
  } else {
    report.notes.push_back("cpu: vendor \"" + cpu.vendor + "\" has no register sensor");
  }
}

}  // namespace

void AppendCpuReadings(SensorReport& report, const SystemRoot& root) {
  const CpuIdentity cpu = IdentifyCpuOf(root);
  const std::vector<PhysicalCore> cores = ReadPhysicalCores(root);
  const int coreCount = cores.empty() ? 1 : static_cast<int>(cores.size());

  LinuxOlsApi api(root);
  HardwareAccess access(&api, [&report](std::string_view text, std::string_view, MessageIcon) {
    report.notes.push_back("hardware access: " + std::string(text));
  });
  const int32_t ready = access.InitHardwareAccess();
  const float tjmax = GetTjMax(cpu.family, cpu.model, cpu.stepping, coreCount, api);

  const std::vector<HwmonDevice> hwmon = ScanCpuHwmon(root);
  CpuTemperatureReader reader({&api, ready, cpu, cores, [tjmax](int) { return tjmax; },
                               [hwmon] { return hwmon; }, nullptr});
  NoteRegisterAccess(report, api, cpu, cores);
  if (hwmon.empty()) report.notes.push_back("hwmon: no coretemp, k10temp or zenpower device");

  bool any = false;
  for (int core = 0; core < coreCount; ++core) {
    double value = 0;
    const std::string source = reader.ReadWithSource(core, value);
    if (source.empty()) continue;
    report.readings.push_back({"cpu", "Core " + std::to_string(core), value, "°C", source});
    any = true;
  }
  if (!any) report.notes.push_back("cpu: no temperature source could be read");
  access.ShutdownHardwareAccess();
}

}  // namespace caldera
