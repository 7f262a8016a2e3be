#pragma once
// The main window's graph at start, from the store: the samples of the last
// kHistoryCapacity two-second slots before now, each in the slot of its
// time, and the slots where no sample was taken (the program was not
// running) marked as such, so the graph leaves a gap there. A kind a
// sample has no value for is marked absent in it, a gap in that kind's line.
#include <cstdint>
#include <vector>

#include "model/history_rows.h"
#include "model/sensor_records.h"

namespace caldera {

inline constexpr int64_t kHistoryRefillSeconds = int64_t(kHistoryCapacity) * 2;

// samples in the order they were taken. Only the newest segment counts (an
// older one's times may lie anywhere after a clock was set back). Empty when
// no sample is that recent; starts at the oldest sample found.
HistoryBuffer RefillHistory(const std::vector<StoredSample>& samples, int64_t now);

}  // namespace caldera
