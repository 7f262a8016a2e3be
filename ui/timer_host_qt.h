#pragma once
// Timers of the main window on the UI thread, keyed by the fixed timer ids:
// one QTimer ticks once a second while any timer is armed, and each tick
// fires the timers due then, in arming order, through onTimer(id).
#include <QTimer>

#include <functional>

#include "app/coalesced_timers.h"
#include "app/sampling_scheduler.h"

namespace caldera {

class QtTimerHost : public ITimerHost {
 public:
  explicit QtTimerHost(std::function<void(int)> onTimer);

  void ArmTimer(int id, int periodMs) override;
  void KillTimer(int id) override;
  bool IsArmed(int id) const { return timers_.IsArmed(id); }
  int PeriodOf(int id) const { return timers_.PeriodOf(id); }  // -1 when not armed

 private:
  void OnTick();
  void StopTickWhenIdle();

  std::function<void(int)> onTimer_;
  CoalescedTimers timers_;
  QTimer tick_;
};

}  // namespace caldera
