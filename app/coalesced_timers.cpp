#include "app/coalesced_timers.h"

#include <algorithm>
#include <utility>

namespace caldera {
namespace {

constexpr int64_t kHalfTickMs = CoalescedTimers::kTickMs / 2;

}  // namespace

void CoalescedTimers::Arm(int id, int periodMs, int64_t nowMs) {
  Kill(id);
  timers_.push_back({id, periodMs, nowMs + periodMs, ++armings_});
}

void CoalescedTimers::Kill(int id) {
  std::erase_if(timers_, [id](const Timer& timer) { return timer.id == id; });
}

int CoalescedTimers::PeriodOf(int id) const {
  const Timer* timer = Find(id);
  return timer ? timer->periodMs : -1;
}

const CoalescedTimers::Timer* CoalescedTimers::Find(int id) const {
  const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& timer) { return timer.id == id; });
  return it == timers_.end() ? nullptr : &*it;
}

void CoalescedTimers::FireDue(int64_t nowMs, const std::function<void(int)>& fire) {
  std::vector<std::pair<int, uint64_t>> due;
  for (Timer& timer : timers_) {
    if (timer.dueMs > nowMs + kHalfTickMs) continue;
    due.emplace_back(timer.id, timer.arming);
    // The next due time keeps the phase of the arming, so the timer does not
    // drift by the tick's lateness; after a long pause it starts over.
    timer.dueMs += std::max(timer.periodMs, 1);
    if (timer.dueMs <= nowMs + kHalfTickMs) timer.dueMs = nowMs + timer.periodMs;
  }
  for (const auto& [id, arming] : due) {
    const Timer* timer = Find(id);
    if (timer && timer->arming == arming) fire(id);
  }
}

}  // namespace caldera
