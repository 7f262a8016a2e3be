/*
 * Post pushes a job under the mutex, then bumps the eventfd, whose readability makes the notifier
 * call RunQueued.
 */
#include "ui/ui_dispatcher_qt.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace caldera {

UiDispatcherQt::UiDispatcherQt() : eventFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (eventFd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(eventFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { RunQueued(); });
}

UiDispatcherQt::~UiDispatcherQt() {
  notifier_.reset();
  if (eventFd_ >= 0) close(eventFd_);
}

void UiDispatcherQt::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  const uint64_t one = 1;
  if (eventFd_ >= 0) (void)!write(eventFd_, &one, sizeof(one));
}

void UiDispatcherQt::RunQueued() {
  // Reset before the queue is taken: a job pushed after the swap writes again and wakes the loop
  // once more.
  uint64_t count = 0;
  (void)!read(eventFd_, &count, sizeof(count));
  // Jobs run outside the lock, so one may call Post itself.
  std::deque<Job> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(jobs_);
  }
  for (Job& job : ready) job();
}

}  // namespace caldera
