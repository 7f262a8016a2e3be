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
      clearWanted_ = true;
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
    clearWanted_ = clearOnly;
  }
  writer_ = std::thread([this] { WriterLoop(); });
}

// Waits for the period, a flush, a clear or the stop; false once stopping.
bool HistoryRecorder::TakeWork(std::vector<TimedReading>& batch, bool& clear) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, parts_.flushPeriod, [this] { return stopping_ || clearWanted_ || flushWanted_; });
  batch.swap(pending_);
  clear = clearWanted_;
  clearWanted_ = flushWanted_ = false;
  return !stopping_;
}

void HistoryRecorder::FinishRound() {
  std::lock_guard lock(mutex_);
  ++rounds_;
  roundDone_.notify_all();
}

void HistoryRecorder::WriterLoop() {
  std::unique_ptr<IHistoryStore> store = parts_.openStore();
  if (!store) failed_ = true;
  bool running = store != nullptr;
  while (running) {
    std::vector<TimedReading> batch;
    bool clear = false;
    running = TakeWork(batch, clear);
    if (clear && !store->Clear()) failed_ = true;
    if (!failed_ && !batch.empty() && !store->Append(batch, parts_.now())) failed_ = true;
    if (failed_) running = false;
    FinishRound();
  }
  store.reset();
  std::lock_guard lock(mutex_);
  writerRunning_ = false;
  if (failed_) pending_.clear();
  roundDone_.notify_all();
}

}  // namespace caldera
