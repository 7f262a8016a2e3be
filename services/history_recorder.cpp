#include "services/history_recorder.h"

namespace caldera {

void HistoryRecorder::Record(const HistoryValues& values) {
  if (!enabled_ || failed_) return;
  const TimedReading reading{parts_.now(), values};
  std::lock_guard lock(mutex_);
  if (pending_.size() >= kHistoryPendingLimit) pending_.erase(pending_.begin());
  pending_.push_back(reading);
}

void HistoryRecorder::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    failed_ = false;
    StartWriter();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    pending_.clear();
  }
  Stop();
}

void HistoryRecorder::Clear() {
  {
    std::lock_guard lock(mutex_);
    pending_.clear();
    if (writerRunning_) {
      ++clearTicket_;
      wake_.notify_all();
      return;
    }
  }
  if (!parts_.storeExists()) return;
  // Off: a writer of its own opens the store, clears it and ends.
  StartWriter(true);
}

void HistoryRecorder::Flush(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!writerRunning_) return;
  flushWanted_ = true;
  const uint64_t target = rounds_ + 1;
  wake_.notify_all();
  roundDone_.wait_for(lock, wait, [&] { return rounds_ >= target || !writerRunning_; });
}

std::optional<bool> HistoryRecorder::ClearAndWait(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!writerRunning_ || stopping_) return std::nullopt;
  pending_.clear();
  const uint64_t ticket = ++clearTicket_;
  wake_.notify_all();
  const bool done = roundDone_.wait_for(lock, wait, [&] { return clearDone_ >= ticket || !writerRunning_; });
  return done && clearDone_ >= ticket && !lastClearFailed_;
}

void HistoryRecorder::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
  }
  if (writer_.joinable()) writer_.join();
  std::lock_guard lock(mutex_);
  stopping_ = false;
}

void HistoryRecorder::StartWriter(bool clearOnly) {
  {
    // A writer that is ending (a clear with the switch off) is waited for.
    std::lock_guard lock(mutex_);
    if (writerRunning_ && !stopping_) return;
  }
  if (writer_.joinable()) writer_.join();
  {
    std::lock_guard lock(mutex_);
    writerRunning_ = true;
    stopping_ = clearOnly;
    if (clearOnly) ++clearTicket_;
  }
  writer_ = std::thread([this] { WriterLoop(); });
}

// Waits for the period, a flush, a clear or the stop; false once stopping.
// clearTicket: the newest clear asked for, when the store is to be cleared.
bool HistoryRecorder::TakeWork(std::vector<TimedReading>& batch, uint64_t& clearTicket) {
  std::unique_lock lock(mutex_);
  const auto clearWanted = [this] { return clearTicket_ > clearDone_; };
  wake_.wait_for(lock, parts_.flushPeriod, [&] { return stopping_ || clearWanted() || flushWanted_; });
  batch.swap(pending_);
  clearTicket = clearWanted() ? clearTicket_ : 0;
  flushWanted_ = false;
  return !stopping_;
}

void HistoryRecorder::FinishRound(uint64_t clearTicket, bool cleared) {
  std::lock_guard lock(mutex_);
  ++rounds_;
  if (clearTicket != 0) {
    clearDone_ = clearTicket;
    lastClearFailed_ = !cleared;
  }
  roundDone_.notify_all();
}

void HistoryRecorder::WriterLoop() {
  std::unique_ptr<IHistoryStore> store = parts_.openStore();
  if (!store) failed_ = true;
  bool running = store != nullptr;
  while (running) {
    std::vector<TimedReading> batch;
    uint64_t clearTicket = 0;
    running = TakeWork(batch, clearTicket);
    const bool cleared = clearTicket == 0 || store->Clear();
    if (!cleared) failed_ = true;
    if (!failed_ && !batch.empty() && !store->Append(batch, parts_.now())) failed_ = true;
    if (failed_) running = false;
    FinishRound(clearTicket, cleared);
  }
  store.reset();
  std::lock_guard lock(mutex_);
  writerRunning_ = false;
  // A clear still wanted was not done; the next writer does not take it up.
  if (clearTicket_ > clearDone_) {
    clearDone_ = clearTicket_;
    lastClearFailed_ = true;
  }
  if (failed_) pending_.clear();
  roundDone_.notify_all();
}

}  // namespace caldera
