#include "model/history_gaps.h"

#include <algorithm>

namespace caldera {

std::size_t MissedHistorySlots(int64_t elapsedMs) {
  if (elapsedMs <= kHistoryGapMs) return 0;
  // The nearest whole number of slots, less the one the new sample takes.
  const int64_t slots = (elapsedMs + kHistorySlotMs / 2) / kHistorySlotMs - 1;
  return std::size_t(std::min<int64_t>(slots, int64_t(kHistoryCapacity)));
}

void AppendHistoryGap(HistoryBuffer& history, std::size_t slots) {
  for (std::size_t i = 0; i < slots; ++i) AppendHistory(history, HistorySample{.taken = false});
}

}  // namespace caldera
