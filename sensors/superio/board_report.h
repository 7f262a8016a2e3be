#pragma once
// The motherboard part of the one-shot `caldera --sensors` report.
#include "sensors/sensor_report.h"
#include "sensors/superio/board_sensor.h"

namespace caldera {

// A "board" reading from the chosen board source when it is in the board
// range discovery applies, and a note for each reason a source was not used.
void AppendBoardReadings(SensorReport& report, BoardSensor& sensor);

}  // namespace caldera
