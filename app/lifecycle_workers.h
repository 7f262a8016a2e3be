#pragma once
// The two worker threads the lifecycle starts: sensor discovery (once) and
// the board-and-disk loop (every 10 s). Their bodies are injected; this class
// owns the threads and stops and joins them at exit, so neither outlives the
// records and windows it works on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "model/run_state.h"

namespace caldera {

// Runs a job on the UI thread and waits for it, like a synchronous window
// message. post must queue its argument for the UI thread.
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

inline constexpr auto kBoardAndDiskPeriod = std::chrono::milliseconds(10000);

// Waits on StopEvent, then runs one round, until StopEvent is signalled or
// AppState reaches 2; the first round comes one period after the start.
void RunBoardAndDiskLoop(RunState& run, const std::function<void()>& round,
                         std::chrono::milliseconds period = kBoardAndDiskPeriod);

class LifecycleWorkers {
 public:
  explicit LifecycleWorkers(RunState& run) : run_(run) {}
  LifecycleWorkers(const LifecycleWorkers&) = delete;
  LifecycleWorkers& operator=(const LifecycleWorkers&) = delete;
  ~LifecycleWorkers() { StopAndJoin(); }

  // discovery runs on a new thread; then DiscoveryDone is set and onDone
  // (StartSampling) runs on the UI thread through post while the worker waits.
  // A second call while a discovery thread exists is ignored.
  void StartDiscovery(std::function<void()> discovery, std::function<void()> onDone, UiHandoff::Post post);
  void StartBoardAndDisk(std::function<void()> round, std::chrono::milliseconds period = kBoardAndDiskPeriod);
  // Call from the UI thread after the event loop has ended: cancels a pending
  // hand-off, signals StopEvent and joins both threads. A round under way
  // finishes first.
  void StopAndJoin();

 private:
  RunState& run_;
  UiHandoff handoff_;
  std::thread discovery_;
  std::thread boardAndDisk_;
};

}  // namespace caldera
