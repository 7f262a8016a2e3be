#pragma once
// Where the window "历史记录" reads the history, how it writes an export and
// how it clears the store. Read, Csv and Clear run on a worker thread, never
// on the UI thread; each call stands on its own.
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
  // Every stored row goes, raw and per minute, and the samples not written
  // yet; recording goes on. True also when there was no store; false when
  // the store cannot be written.
  virtual bool Clear() = 0;
};

}  // namespace caldera
