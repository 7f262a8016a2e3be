#pragma once
// The live graph keeps one sample per two-second slot. Where no sample was
// taken for more than ten seconds (the machine slept, or the timer did not
// fire), the slots missed are kept as gaps, so the graph leaves them empty
// instead of joining the points on either side as if they were adjacent.
#include <cstddef>
#include <cstdint>

#include "model/sensor_records.h"

namespace caldera {

inline constexpr int64_t kHistorySlotMs = 2000;
inline constexpr int64_t kHistoryGapMs = 10000;

// The slots missed between two samples elapsedMs apart: none up to
// kHistoryGapMs, else the slots between them, at most the graph's width.
std::size_t MissedHistorySlots(int64_t elapsedMs);

// Appends slots samples that were not taken, dropping the oldest as
// AppendHistory does.
void AppendHistoryGap(HistoryBuffer& history, std::size_t slots);

}  // namespace caldera
