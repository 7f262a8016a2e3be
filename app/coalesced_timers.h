#pragma once
// Periodic timers driven by one shared tick: every timer that falls due
// within half a tick of a tick fires from that tick, in arming order, so a
// set of timers with periods of whole seconds wakes the program once a second
// rather than once per timer. Times are milliseconds of a steady clock; the
// owner calls FireDue at each tick.
#include <cstdint>
#include <functional>
#include <vector>

namespace caldera {

class CoalescedTimers {
 public:
  static constexpr int kTickMs = 1000;

  // Starts the timer, replacing a running one with the same id; the timer
  // then counts as armed last. Periods shorter than a tick fire once a tick.
  void Arm(int id, int periodMs, int64_t nowMs);
  void Kill(int id);
  bool IsArmed(int id) const { return Find(id) != nullptr; }
  int PeriodOf(int id) const;  // -1 when not armed
  bool Empty() const { return timers_.empty(); }

  // Calls fire(id) for every timer due at nowMs, in arming order. fire may
  // arm and kill timers: one killed or re-armed before its turn is skipped,
  // one armed meanwhile waits for its own due time. A timer that missed
  // several periods (a suspended machine) fires once and keeps its period
  // from now on.
  void FireDue(int64_t nowMs, const std::function<void(int)>& fire);

 private:
  struct Timer {
    int id;
    int periodMs;
    int64_t dueMs;
    uint64_t arming;  // tells a re-armed timer from the one that fell due
  };

  const Timer* Find(int id) const;

  std::vector<Timer> timers_;  // in arming order
  uint64_t armings_ = 0;
};

}  // namespace caldera
