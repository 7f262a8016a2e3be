#pragma once
// The one motherboard temperature taken from a chip's channels.
#include <vector>

#include "sensors/superio/superio_detector.h"

namespace caldera {

// The lowest positive channel, starting from channel 0 when it is positive
// and from 200 otherwise, truncated toward zero: {0, 45, 38} -> 38; no
// positive channel -> 200 (which the board's 1..100 range then rejects).
int BoardRule(const std::vector<float>& channels);

// Updates the detector's first chip and applies BoardRule to its channels;
// 0 when no chip was found.
int ReadBoardTemperature(SuperIODetector& detector);

}  // namespace caldera
