#pragma once
// The real transports: SCSI generic ATA PASS-THROUGH(16) on /dev/sdX and NVMe
// admin Get Log Page on /dev/nvmeN.
#include <memory>

#include "sensors/disk/disk_device.h"

namespace caldera {

// Opens device nodes read-only and non-blocking (the ioctls need no write
// access, and no open waits for media).
std::unique_ptr<IDiskDeviceOpener> MakeSystemDiskDeviceOpener();

}  // namespace caldera
