#pragma once
// The motherboard part of the one-shot `caldera --sensors` report.
#include "sensors/sensor_report.h"
#include "sensors/system_root.h"

namespace caldera {

// A "board" reading from the chosen board source when it gives 1..100
// degrees, and a note for each reason a source was not used. Ports are
// probed only when /dev/port is usable and /proc/ioports shows them unclaimed.
void AppendBoardReadings(SensorReport& report, const SystemRoot& root);

}  // namespace caldera
