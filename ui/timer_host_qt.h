#pragma once
// Timers of the main window on the UI thread, keyed by the fixed timer ids:
// one QTimer ticks once a second while any timer is armed or any tick
// listener exists, and each tick fires the timers due then, in arming order,
// through onTimer(id), and then calls the tick listeners.
#include <QTimer>

#include <functional>
#include <vector>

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
  // The strips' once-a-second repaint rides this tick, so a repaint never
  // wakes the program on its own.
  void OnEachTick(std::function<void()> listener);

 private:
  void OnTick();
  void StopTickWhenIdle();

  std::function<void(int)> onTimer_;
  std::vector<std::function<void()>> tickListeners_;
  CoalescedTimers timers_;
  QTimer tick_;
};

}  // namespace caldera
