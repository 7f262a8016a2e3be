#include "ui/rotation_worker.h"

#include <algorithm>
#include <chrono>

namespace caldera {

RotationWorker::RotationWorker(RotationStyle style, const SensorRecords& records, const Settings& settings)
    : style_(style), records_(records), settings_(settings) {}

RotationWorker::~RotationWorker() { Stop(); }

void RotationWorker::Start() {
  if (thread_.joinable()) return;
  stop_.Reset();
  thread_ = std::thread([this] { Run(); });
}

void RotationWorker::Stop() {
  if (!thread_.joinable()) return;
  stop_.Signal();
  thread_.join();
}

bool RotationWorker::Step() {
  auto shown = NextRotationItem(style_, index_, records_, settings_.showInfoType.get());
  if (!shown) return false;
  index_ = shown->index;
  snapshot_.Publish(std::move(*shown));
  return true;
}

void RotationWorker::Run() {
  for (;;) {
    const bool published = Step();
    // A period below one second would spin; a stored value is otherwise taken as it is.
    const int seconds = published ? std::max(1, int(settings_.refreshTime.get())) : 1;
    if (stop_.WaitFor(std::chrono::seconds(seconds))) return;
  }
}

}  // namespace caldera
