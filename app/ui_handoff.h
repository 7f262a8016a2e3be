#pragma once
// How a worker thread has a job run on the UI thread and waits for it, like a
// synchronous window message, without hanging once the event loop has ended.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace caldera {

// Runs a job on the UI thread and waits for it. post must queue its argument
// for the UI thread.
class UiHandoff {
 public:
  using Job = std::function<void()>;
  using Post = std::function<void(Job)>;

  // Worker side: true once the job has run; false when Cancel came first.
  bool Send(const Post& post, Job job);
  // UI side, once the event loop has ended: releases a waiting Send, and a
  // job still queued will not run.
  void Cancel();

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace caldera
