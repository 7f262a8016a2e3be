#pragma once
// Timers of the main window as QTimers on the UI thread, keyed by the fixed
// timer ids. Each expiry calls onTimer(id).
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "app/sampling_scheduler.h"

namespace caldera {

class QtTimerHost : public ITimerHost {
 public:
  explicit QtTimerHost(std::function<void(int)> onTimer) : onTimer_(std::move(onTimer)) {}

  void ArmTimer(int id, int periodMs) override;
  void KillTimer(int id) override;
  bool IsArmed(int id) const;
  int PeriodOf(int id) const;  // -1 when not armed

 private:
  std::function<void(int)> onTimer_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
};

}  // namespace caldera
