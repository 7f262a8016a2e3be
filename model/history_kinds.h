#pragma once
// The six kinds of the history, in their column order: the stable id a file
// or a script knows them by, and the name the user reads.
#include "model/history_reading.h"
#include "model/user_texts.h"

namespace caldera {

struct HistoryKindName {
  HistoryKind kind;
  const char* id;    // column names in the store and in the exports
  const char* name;  // what the user reads
};

inline constexpr HistoryKindName kHistoryKindNames[kHistoryKindCount] = {
    {kHistoryCpu, "cpu", kHistoryKindTexts[kHistoryCpu]},
    {kHistoryGpu, "gpu", kHistoryKindTexts[kHistoryGpu]},
    {kHistoryDisk, "disk", kHistoryKindTexts[kHistoryDisk]},
    {kHistoryBoard, "board", kHistoryKindTexts[kHistoryBoard]},
    {kHistoryCpuUsage, "cpu_usage", kHistoryKindTexts[kHistoryCpuUsage]},
    {kHistoryMemoryLoad, "memory_load", kHistoryKindTexts[kHistoryMemoryLoad]},
};

}  // namespace caldera
