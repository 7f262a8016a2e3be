#pragma once
// Where the window "历史记录" reads the history and how it writes an export.
// Read and Csv run on a worker thread, never on the UI thread; each call
// stands on its own.
#include <cstdint>
#include <optional>
#include <string>

#include "model/history_rows.h"

namespace caldera {

class IHistorySource {
 public:
  virtual ~IHistorySource() = default;
  // UTC seconds now.
  virtual int64_t Now() = 0;
  // The raw rows, or the minute rows, from from to to (UTC seconds, both
  // included); nullopt when there is no store to read.
  virtual std::optional<HistoryTable> Read(int64_t from, int64_t to, bool perMinute) = 0;
  // The export's CSV text of table, times in local time.
  virtual std::string Csv(const HistoryTable& table) = 0;
};

}  // namespace caldera
