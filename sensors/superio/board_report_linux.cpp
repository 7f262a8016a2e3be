/*
 * Discovers the board source on the system below root and adds its reading or its notes to the
 * report in one call.
 */
#include "sensors/superio/board_report.h"

#include "sensors/hw/ols_api_linux.h"
#include "sensors/superio/board_sensor_linux.h"

namespace caldera {

void AppendBoardReadings(SensorReport& report, const SystemRoot& root) {
  // Declared before the sensor so that it is destroyed after it: the sensor may read ports through
  // this api.
  LinuxOlsApi api(root);
  BoardSensor sensor = DiscoverBoardSensor(&api, root);
  for (const auto& note : sensor.notes()) report.notes.push_back(note);
  if (!sensor.hasSource()) return;
  const int board = sensor.ReadBoardTemperature();
  if (board >= 1 && board <= 100) {
    report.readings.push_back({"board", "Board", double(board), "°C", sensor.source()});
  } else {
    report.notes.push_back("board: " + sensor.source() + " gave no usable reading (" + std::to_string(board) + ")");
  }
}

}  // namespace caldera
