#pragma once
// The board source on the running system (or a recorded tree below root).
#include "sensors/superio/board_sensor.h"

namespace caldera {

// Fills the inputs from the system: port access to /dev/port, /proc/ioports
// and the Super I/O hwmon devices, then BoardSensor::Discover. The api must
// outlive the sensor (null: no port access).
BoardSensor DiscoverBoardSensor(OlsApi* api, const SystemRoot& root);

}  // namespace caldera
