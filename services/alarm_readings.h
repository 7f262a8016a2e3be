#pragma once
// Which readings are at their warning level, as the alarm judges them: the
// hottest core, the graphics card, disk 0 and the motherboard against
// "MostTemp" (single-precision, a reading that is not a number is never
// over), and the memory load against "UsageMost".
#include <string>

#include "model/sensor_records.h"
#include "model/settings.h"

namespace caldera {

// The temperatures only: what starts the sound.
bool TemperatureOverLimit(const SensorRecords& records, int32_t mostTemp);

// One line per reading over its limit, naming it, for the desktop notice.
std::string DescribeReadingsOverLimit(const SensorRecords& records, const Settings& settings);

}  // namespace caldera
