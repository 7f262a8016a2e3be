#pragma once
// Gives each new sample its sequence number and segment after the last one
// stored: seq + 1, and a new segment when the time is not after the last.
#include <cstdint>
#include <optional>

#include "model/history_rows.h"

namespace caldera {

class HistoryTimeline {
 public:
  explicit HistoryTimeline(std::optional<HistoryStamp> last = std::nullopt) : last_(last) {}

  HistoryStamp Next(int64_t time);
  const std::optional<HistoryStamp>& last() const { return last_; }

 private:
  std::optional<HistoryStamp> last_;
};

}  // namespace caldera
