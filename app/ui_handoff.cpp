/*
 * Passes a job to the UI thread and blocks the worker until it has run or been cancelled. done is
 * never cleared, so one object serves one hand-off.
 */
#include "app/ui_handoff.h"

namespace caldera {

bool UiHandoff::Send(const Post& post, Job job) {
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
      std::lock_guard lock(state->mutex);
      state->done = true;
    }
    state->changed.notify_all();
  });
  std::unique_lock lock(state->mutex);
  // The predicate also catches a job finished or cancelled before this wait begins.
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

}  // namespace caldera
