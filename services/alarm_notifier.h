#pragma once
// Tells the desktop that the alarm went off. Never blocks the caller; a
// desktop without a notification service shows nothing.
#include <string>

namespace caldera {

class IAlarmNotifier {
 public:
  virtual ~IAlarmNotifier() = default;
  virtual void Notify(const std::string& summary, const std::string& body) = 0;
};

}  // namespace caldera
