#pragma once
// The alarm notice through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), with the product's
// icon; each notice replaces the one before. The call is sent without
// waiting for an answer; without a bus or a service nothing shows.
#include <QObject>
#include <QString>

#include "services/alarm_notifier.h"

namespace caldera {

class DesktopNotifierQt final : public IAlarmNotifier {
 public:
  void Notify(const std::string& summary, const std::string& body) override;

 private:
  QObject context_;      // owns the pending calls; none outlives the notifier
  uint32_t lastId_ = 0;  // the notice replaces the previous one of this run
};

}  // namespace caldera
