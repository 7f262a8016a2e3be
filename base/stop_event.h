#pragma once
// An auto-reset event: Signal wakes one waiter (or the next one to wait), and
// a successful wait resets it. Used to end the board-and-disk thread at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace caldera {

class StopEvent {
 public:
  void Signal() {
    {
      std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    cv_.notify_all();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }
  // True when signalled within the timeout (and the event is reset again).
  bool WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [this] { return signalled_; })) return false;
    signalled_ = false;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

}  // namespace caldera
