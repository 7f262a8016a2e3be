#include "ui/timer_host_qt.h"

namespace caldera {

void QtTimerHost::ArmTimer(int id, int periodMs) {
  auto& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { if (onTimer_) onTimer_(id); });
  }
  timer->start(periodMs);
}

void QtTimerHost::KillTimer(int id) {
  const auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

bool QtTimerHost::IsArmed(int id) const {
  const auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

int QtTimerHost::PeriodOf(int id) const {
  return IsArmed(id) ? timers_.at(id)->interval() : -1;
}

}  // namespace caldera
