#pragma once
// Life cycle of the hardware access back end: not loaded -> ready or failed
// -> not loaded. There is no retry; a second shutdown does nothing.
#include <cstdint>

#include "base/relaxed.h"
#include "model/user_message.h"
#include "sensors/hw/ols_api.h"

namespace caldera {

class HardwareAccess {
 public:
  // Takes the back end (may be null: nothing to load) and the message sink.
  HardwareAccess(OlsApi* api, ShowUserMessage showMessage);

  // Initialises the back end and returns the InitializeOls result (0 when
  // there is no back end). A nonzero result with a nonzero GetDllStatus shows
  // "驱动初始化失败" / "警告" once; initialisation still counts as done.
  int32_t InitHardwareAccess();
  // Deinitialises the back end if it was loaded; afterwards nothing is loaded.
  void ShutdownHardwareAccess();

  bool loaded() const { return loaded_; }
  int32_t driverReady() const { return driverReady_; }

 private:
  OlsApi* api_;
  ShowUserMessage showMessage_;
  // Read by the discovery worker while the UI thread may shut access down.
  Relaxed<bool> loaded_{false};
  Relaxed<int32_t> driverReady_{0};
};

}  // namespace caldera
