/*
 * Starts and stops the hardware back end, remembering whether it was loaded and what
 * initialisation returned.
 */
#include "sensors/hw/hardware_access.h"

#include <utility>

#include "model/user_texts.h"

namespace caldera {

HardwareAccess::HardwareAccess(OlsApi* api, ShowUserMessage showMessage)
    : api_(api), showMessage_(std::move(showMessage)) {}

int32_t HardwareAccess::InitHardwareAccess() {
  if (api_ == nullptr) return 0;
  // Set before the result is known, so that a failed initialisation is also undone by
  // ShutdownHardwareAccess.
  loaded_ = true;
  driverReady_ = api_->InitializeOls();
  if (driverReady_ != 0 && api_->GetDllStatus() != kOlsStatusNoError && showMessage_) {
    showMessage_(kDriverInitFailedText, kDriverInitFailedCaption, MessageIcon::kError);
  }
  return driverReady_;
}

void HardwareAccess::ShutdownHardwareAccess() {
  if (!loaded_) return;
  api_->DeinitializeOls();
  loaded_ = false;
  driverReady_ = 0;
}

}  // namespace caldera
