/*
 * Reduces a chip's channels to one whole-degree board temperature.
 */
#include "sensors/superio/board_temperature.h"

namespace caldera {

int BoardRule(const std::vector<float>& channels) {
  float m = (!channels.empty() && channels[0] > 0) ? channels[0] : 200.0f;
  for (float t : channels) {
    // Zero channels are skipped, so an unusable input cannot become the minimum.
    if (t > 0 && t < m) m = t;
  }
  return m > 0 ? static_cast<int>(m) : 0;
}

int ReadBoardTemperature(SuperIODetector& detector) {
  if (detector.empty()) return 0;
  ISuperIO& chip = *detector.chips().front().driver;
  // The update must come before the reads, which return what it stored.
  chip.Update();
  std::vector<float> channels;
  for (int i = 0; i < chip.GetTemperatureCount(); ++i) channels.push_back(chip.GetTemperature(i));
  return BoardRule(channels);
}

}  // namespace caldera
