#pragma once
// The readings as the console view prints them: each kind present, with the
// program's Chinese labels, one block per refresh.
#include <string>

#include "model/run_state.h"
#include "model/sensor_records.h"

namespace caldera {

// After them, the inventory as the latest board-and-disk pass took it.
// Before discovery has finished, one line saying the readings are coming.
std::string FormatConsoleReadings(const SensorRecords& records, const RunState& run);

}  // namespace caldera
