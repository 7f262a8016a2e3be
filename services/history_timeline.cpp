/*
 * Stamps one sample at a time; the stamp handed out becomes the one the next follows.
 */
#include "services/history_timeline.h"

namespace caldera {

HistoryStamp HistoryTimeline::Next(int64_t time) {
  HistoryStamp next{1, time, 1};
  if (last_) {
    next.seq = last_->seq + 1;
    next.segment = last_->segment + (time <= last_->time ? 1 : 0);
  }
  last_ = next;
  return next;
}

}  // namespace caldera
