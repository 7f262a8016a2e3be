/*
 * Maps each device error to a fixed English phrase.
 */
#include "sensors/disk/disk_device.h"

namespace caldera {

const char* DeviceErrorText(DeviceError error) {
  switch (error) {
    case DeviceError::kNone: return "ok";
    case DeviceError::kPermissionDenied: return "permission denied";
    case DeviceError::kNoDevice: return "no such device";
    case DeviceError::kUnsupported: return "the driver takes no SMART requests";
    case DeviceError::kCommandFailed: return "the drive rejected the SMART request";
  }
  // Only a value outside the enumerators gets here, as each of them returns in the switch.
  return "unknown error";
}

}  // namespace caldera
