#pragma once
// The writer's side of the history store, so the recorder runs over a real
// file or over a test's recording alike. Used by one thread at a time.
#include <cstdint>
#include <vector>

#include "model/history_reading.h"

namespace caldera {

class IHistoryStore {
 public:
  virtual ~IHistoryStore() = default;
  // Stores the readings in one transaction, refreshes their minutes and drops
  // the rows older than they are kept (now: the UTC second). False when the
  // store cannot be written any more; it then takes nothing else.
  virtual bool Append(const std::vector<TimedReading>& readings, int64_t now) = 0;
  // Every sample and minute gone; the sequence numbers keep growing.
  virtual bool Clear() = 0;
};

}  // namespace caldera
