#pragma once
// One two-second reading of what the main window's graph and usage columns
// draw, as the history store keeps it: the hottest core, the graphics card,
// the history disk (with its fall-back to the second disk), the board, the CPU
// usage and the memory load. A kind whose sensor is not present is absent.
#include <array>
#include <cstdint>
#include <optional>

#include "model/sensor_records.h"

namespace caldera {

enum HistoryKind : int {
  kHistoryCpu,
  kHistoryGpu,
  kHistoryDisk,
  kHistoryBoard,
  kHistoryCpuUsage,
  kHistoryMemoryLoad,
  kHistoryKindCount,
};

using HistoryValues = std::array<std::optional<float>, kHistoryKindCount>;

// A reading with the UTC second it was taken at.
struct TimedReading {
  int64_t time = 0;
  HistoryValues values;
};

// Largest core current, not truncated; 0 without cores.
float HottestCoreCurrent(const SensorRecords& records);

// The graph's and the columns' values now; absent where the flag is clear.
HistoryValues TakeHistoryValues(const SensorRecords& records);

}  // namespace caldera
