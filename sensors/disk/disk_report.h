#pragma once
// The disks' part of the one-shot `--sensors` report.
#include "sensors/disk/smart_reader.h"
#include "sensors/sensor_report.h"

namespace caldera {

// Each disk's temperature and power-on hours as the program takes them: SMART
// ("smart", "nvme-log"), or the kernel's drive sensors ("hwmon:drivetemp",
// "hwmon:nvme") when no disk gave SMART data; a note for each disk left in
// standby or not readable.
// A drive sensor's reading outside the disk range is left out, as discovery
// leaves it out.
void AppendDiskReadings(SensorReport& report, SmartReader& reader);

}  // namespace caldera
