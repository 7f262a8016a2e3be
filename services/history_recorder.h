#pragma once
// Keeps timer 8's samples in memory and writes them to the history store
// from a writer thread of its own, in one transaction per flush period (a
// minute), so the UI thread never waits on the disk and the file is synced
// at most once a period. Stop writes what is kept and joins the thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/service_interfaces.h"
#include "services/history_store.h"

namespace caldera {

struct HistoryRecorderParts {
  // Opens the store, on the writer thread; null when it cannot be written.
  std::function<std::unique_ptr<IHistoryStore>()> openStore;
  // Whether there is a store file at all ("清除历史" with the switch off).
  std::function<bool()> storeExists = [] { return true; };
  std::function<int64_t()> now;  // UTC seconds
  std::chrono::milliseconds flushPeriod = std::chrono::minutes(1);
};

// At most an hour of samples waits in memory, whatever the store does.
inline constexpr std::size_t kHistoryPendingLimit = 1800;

class HistoryRecorder final : public IHistoryRecorder {
 public:
  explicit HistoryRecorder(HistoryRecorderParts parts) : parts_(std::move(parts)) {}
  ~HistoryRecorder() override { Stop(); }
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  void Record(const HistoryValues& values) override;
  void SetEnabled(bool on) override;
  bool enabled() const override { return enabled_; }
  void Clear() override;

  // Writes what is kept now and waits until it is written (or the wait ends).
  void Flush(std::chrono::milliseconds wait = std::chrono::seconds(5));
  // Writes what is kept, then stops and joins the writer.
  void Stop();
  // From any thread: the running writer clears the store (and the samples
  // not written yet go) while the caller waits. nullopt when no writer runs
  // (the switch off, or the store could not be written); false when the
  // clear failed or the wait ended first. Recording goes on afterwards.
  std::optional<bool> ClearAndWait(std::chrono::milliseconds wait = std::chrono::seconds(10));
  // The store could not be opened or written: nothing more is kept this run.
  bool failed() const { return failed_; }

 private:
  // clearOnly: the writer clears the store and ends.
  void StartWriter(bool clearOnly = false);
  void WriterLoop();
  bool TakeWork(std::vector<TimedReading>& batch, uint64_t& clearTicket);
  void FinishRound(uint64_t clearTicket, bool cleared);

  HistoryRecorderParts parts_;
  bool enabled_ = false;  // UI thread
  std::atomic<bool> failed_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable roundDone_;
  std::vector<TimedReading> pending_;
  bool stopping_ = false;
  // A clear is wanted while clearTicket_ is ahead of clearDone_.
  uint64_t clearTicket_ = 0;
  uint64_t clearDone_ = 0;
  bool lastClearFailed_ = false;
  bool flushWanted_ = false;
  bool writerRunning_ = false;
  uint64_t rounds_ = 0;
  std::thread writer_;
};

}  // namespace caldera
