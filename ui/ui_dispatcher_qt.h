#pragma once
// Runs jobs posted from any thread on the UI thread. The hand-over is a
// std::mutex-guarded queue and an eventfd watched by a QSocketNotifier, so a
// worker never touches Qt's own cross-thread structures.
#include <QSocketNotifier>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace caldera {

class UiDispatcherQt {
 public:
  using Job = std::function<void()>;

  // Construct on the UI thread.
  UiDispatcherQt();
  ~UiDispatcherQt();  // jobs still queued are dropped without running
  UiDispatcherQt(const UiDispatcherQt&) = delete;
  UiDispatcherQt& operator=(const UiDispatcherQt&) = delete;

  // Any thread: queues job; it runs once the UI thread's event loop gets to it.
  void Post(Job job);

 private:
  void RunQueued();

  int eventFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::mutex mutex_;
  std::deque<Job> jobs_;
};

}  // namespace caldera
