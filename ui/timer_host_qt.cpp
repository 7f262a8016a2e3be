/*
 * Runs all timers from one shared tick. ArmTimer and OnEachTick start it when it is idle; OnTick
 * fires what is due, calls the listeners and stops the tick once nothing needs it.
 */
#include "ui/timer_host_qt.h"

#include <chrono>

namespace caldera {
namespace {

// Steady, so setting the system time does not shift due times.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

QtTimerHost::QtTimerHost(std::function<void(int)> onTimer) : onTimer_(std::move(onTimer)) {
  tick_.setTimerType(Qt::CoarseTimer);
  tick_.setInterval(CoalescedTimers::kTickMs);
  QObject::connect(&tick_, &QTimer::timeout, [this] { OnTick(); });
}

void QtTimerHost::ArmTimer(int id, int periodMs) {
  timers_.Arm(id, periodMs, NowMs());
  // A running tick is left alone: start() would restart its interval and delay the timers already
  // armed.
  if (!tick_.isActive()) tick_.start();
}

void QtTimerHost::KillTimer(int id) {
  timers_.Kill(id);
  StopTickWhenIdle();
}

void QtTimerHost::OnEachTick(std::function<void()> listener) {
  tickListeners_.push_back(std::move(listener));
  if (!tick_.isActive()) tick_.start();
}

void QtTimerHost::OnTick() {
  timers_.FireDue(NowMs(), [this](int id) {
    if (onTimer_) onTimer_(id);
  });
  for (const auto& listener : tickListeners_) listener();
  StopTickWhenIdle();
}

void QtTimerHost::StopTickWhenIdle() {
  // Listeners are never removed, so after the first one the tick keeps running.
  if (timers_.Empty() && tickListeners_.empty()) tick_.stop();
}

}  // namespace caldera
