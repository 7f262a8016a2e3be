#pragma once
// The narrow device interface the disk reader talks through: one transport for
// ATA commands (SCSI ATA pass-through on Linux) and one for NVMe admin log
// reads. Tests answer the same calls from recorded blocks.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "sensors/disk/ata_command.h"

namespace caldera {

// Why a device could not be opened or a command failed.
enum class DeviceError {
  kNone,
  kPermissionDenied,  // the node exists but this user may not open it
  kNoDevice,          // no such node
  kUnsupported,       // the driver does not take this kind of request
  kCommandFailed,     // the drive answered with an error, or the request failed
};

struct AtaResult {
  DeviceError error = DeviceError::kNone;
  AtaRegisters output;  // the drive's result registers, when the transport returned them
  bool hasOutput = false;
  int systemError = 0;  // errno of a failed request, 0 otherwise
};

class IAtaDevice {
 public:
  virtual ~IAtaDevice() = default;
  // Sends one command; data receives command.dataBytes bytes from the drive.
  virtual AtaResult Execute(const AtaCommand& command, std::span<uint8_t> data) = 0;
};

class INvmeDevice {
 public:
  virtual ~INvmeDevice() = default;
  // Get Log Page for all namespaces into log (its size is the transfer length).
  virtual DeviceError ReadLogPage(uint8_t logId, std::span<uint8_t> log) = 0;
};

template <typename Device>
struct OpenedDevice {
  std::unique_ptr<Device> device;  // null when error is set
  DeviceError error = DeviceError::kNone;
  int systemError = 0;
};

class IDiskDeviceOpener {
 public:
  virtual ~IDiskDeviceOpener() = default;
  // path is the device node's real path ("/dev/sda" below the system root).
  virtual OpenedDevice<IAtaDevice> OpenAta(const std::string& path) = 0;
  virtual OpenedDevice<INvmeDevice> OpenNvme(const std::string& path) = 0;
};

// "permission denied", "no such device", ... for notes.
const char* DeviceErrorText(DeviceError error);

}  // namespace caldera
