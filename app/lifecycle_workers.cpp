/*
 * Runs the discovery thread and the board-and-disk thread and brings both to an end. Discovery
 * finishes by handing a job to the UI thread and blocks until it has run, so the UI thread must
 * cancel that hand-off before it joins, or each would wait for the other. The loop thread sleeps
 * on StopEvent, which serves both as its pause between rounds and as its stop signal.
 */
#include "app/lifecycle_workers.h"

namespace caldera {

bool UiHandoff::Send(const Post& post, Job job) {
  // The posted job keeps its own reference to the state, so the state outlives this UiHandoff
  // while a job is still queued.
  const std::shared_ptr<State> state = state_;
  {
    std::lock_guard lock(state->mutex);
    if (state->cancelled) return false;
  }
  post([state, job = std::move(job)] {
    {
      std::lock_guard lock(state->mutex);
      if (state->cancelled) return;
    }
    job();
    {
      // Set under the mutex, so the waiting Send cannot miss the change between testing its
      // condition and going to sleep.
      std::lock_guard lock(state->mutex);
      state->done = true;
    }
    state->changed.notify_all();
  });
  std::unique_lock lock(state->mutex);
  state->changed.wait(lock, [&] { return state->done || state->cancelled; });
  return state->done;
}

void UiHandoff::Cancel() {
  {
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
  }
  state_->changed.notify_all();
}

void RunBoardAndDiskLoop(RunState& run, const std::function<void()>& round, std::chrono::milliseconds period) {
  while (run.appState.get() < kAppExiting && !run.stopEvent.WaitFor(period)) {
    if (round) round();
  }
}

void LifecycleWorkers::StartDiscovery(std::function<void()> discovery, std::function<void()> onDone,
                                      UiHandoff::Post post) {
  if (discovery_.joinable()) return;
  discovery_ = std::thread([this, discovery = std::move(discovery), onDone = std::move(onDone),
                            post = std::move(post)]() mutable {
    if (discovery) discovery();
    run_.discoveryDone = true;
    handoff_.Send(post, std::move(onDone));
  });
}

void LifecycleWorkers::StartBoardAndDisk(std::function<void()> round, std::chrono::milliseconds period) {
  if (boardAndDisk_.joinable()) return;
  boardAndDisk_ = std::thread([this, round = std::move(round), period] { RunBoardAndDiskLoop(run_, round, period); });
}

void LifecycleWorkers::StopAndJoin() {
  handoff_.Cancel();
  if (boardAndDisk_.joinable()) {
    run_.stopEvent.Signal();
    boardAndDisk_.join();
  }
  if (discovery_.joinable()) discovery_.join();
}

}  // namespace caldera
