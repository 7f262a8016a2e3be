#pragma once
// Qt ends the process with an abort when its display platform cannot be
// opened (a missing plugin, a compositor that is gone, no DRM device). While
// a guard lives, such a fatal message instead ends the program with the
// no-display message and exit code 1, after onFatal has removed what the
// start left behind. Guards the construction of the QApplication only.
#include <functional>

namespace caldera {

class PlatformStartGuard {
 public:
  explicit PlatformStartGuard(std::function<void()> onFatal);
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

}  // namespace caldera
