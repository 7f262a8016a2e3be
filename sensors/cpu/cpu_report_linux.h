#pragma once
// The CPU part of the one-shot `caldera --sensors` report.
#include "sensors/cpu/cpu_temperature_reader.h"
#include "sensors/hw/ols_api_linux.h"
#include "sensors/sensor_report.h"
#include "sensors/system_root.h"

namespace caldera {

// One "cpu" reading per physical core ("Core 0", ...) from the program's own
// reader in one pass (the kernel's sensors scanned once), with the source
// that gave it, and a note for each source that could not be used and why.
void AppendCpuReadings(SensorReport& report, CpuTemperatureReader& reader, LinuxOlsApi& api, const SystemRoot& root,
                       int coreCount);

}  // namespace caldera
