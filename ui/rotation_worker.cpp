#include "ui/rotation_worker.h"

#include <algorithm>

namespace caldera {

RotationWorker::RotationWorker(RotationStyle style, const SensorRecords& records, const Settings& settings)
    : style_(style), records_(records), settings_(settings) {}

void RotationWorker::Start(Clock::time_point now) {
  if (running_) return;
  running_ = true;
  due_ = now;
  StepAndSchedule(now);
}

void RotationWorker::Stop() { running_ = false; }

void RotationWorker::Tick(Clock::time_point now) {
  if (running_ && now >= due_) StepAndSchedule(now);
}

bool RotationWorker::Step() {
  auto shown = NextRotationItem(style_, index_, records_, settings_.showInfoType.get());
  if (!shown) return false;
  index_ = shown->index;
  snapshot_.Publish(std::move(*shown));
  return true;
}

// The next step is due one period after this one was due, as a thread's
// sleep would have ended, so a late tick does not push the rotation back;
// after a tick more than a period late the steps stay on the same beat.
void RotationWorker::StepAndSchedule(Clock::time_point now) {
  const bool published = Step();
  // A period below one second would step at every tick; a stored value is otherwise taken as it is.
  const std::chrono::seconds period(published ? std::max(1, int(settings_.refreshTime.get())) : 1);
  due_ += period;
  if (due_ <= now) due_ += period * ((now - due_) / period + 1);
}

}  // namespace caldera
