/*
 * Adds the board's temperature, or a note on why it is unusable, to the report.
 */
#include "sensors/superio/board_report.h"

#include "sensors/reading_ranges.h"

namespace caldera {

void AppendBoardReadings(SensorReport& report, BoardSensor& sensor) {
  for (const auto& note : sensor.notes()) report.notes.push_back(note);
  if (!sensor.hasSource()) return;
  const int board = sensor.ReadBoardTemperature();
  // BoardRule's 200 for "no positive channel" fails this test and ends up as a note, as does the 0
  // of a vanished device.
  if (BoardInRange(board)) {
    report.readings.push_back({"board", "Board", double(board), kCelsiusUnit, sensor.source()});
  } else {
    report.notes.push_back("board: " + sensor.source() + " gave no usable reading (" + std::to_string(board) + ")");
  }
}

}  // namespace caldera
