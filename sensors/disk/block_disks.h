#pragma once
// The machine's whole disks as the kernel lists them in /sys/block, without
// loop, RAM, compressed-RAM, device-mapper, software-RAID, network, optical and
// floppy devices, removable media, hidden multipath paths and empty slots.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

enum class DiskTransport {
  kAta,   // a SCSI disk (sdX): SATA through libata, or a bridge that passes ATA commands on
  kNvme,  // an NVMe namespace; SMART comes from its controller
  kNone,  // no SMART transport (virtio, MMC, ...)
};

struct BlockDisk {
  std::string name;  // "sda", "nvme0n1"
  DiskTransport transport = DiskTransport::kNone;
  std::string deviceNode;  // system path SMART requests go to: "/dev/sda", "/dev/nvme0"; empty for kNone
  std::string vendor;      // device/vendor, trimmed; empty when absent or libata's "ATA" placeholder
  std::string model;       // device/model, trimmed
  uint64_t sizeBytes = 0;  // "size" (512-byte units) x 512
  // Real paths of the devices whose hwmon sensor belongs to this disk: the SCSI
  // device or the NVMe controller (and the controller's PCI device, where older
  // kernels hang the nvme sensor).
  std::vector<std::string> sensorDevices;
  // The same devices by their kernel names ("0:0:0:0", "nvme0", "0000:3d:00.0"),
  // for trees whose links cannot be followed to the end.
  std::vector<std::string> sensorDeviceNames;
  // The runtime power state files (power/runtime_status) of the devices a
  // request to this disk goes through: the SCSI device, or the NVMe
  // controller and its PCI function.
  std::vector<std::string> runtimeStatusFiles;
};

// True while the kernel holds one of the disk's devices runtime-suspended
// ("suspended" or "suspending"): any request, SMART or a drivetemp read,
// would wake it.
bool IsDiskRuntimeSuspended(const BlockDisk& disk);

// Whole disks in kernel naming order (see DiskNameLess). A missing /sys/block
// gives an empty list.
std::vector<BlockDisk> EnumerateBlockDisks(const SystemRoot& root);

// The names /sys/block lists, sorted: one directory read, nothing followed,
// so a pass can tell cheaply whether the disks it knows are still the ones
// there (sysfs sends no change events). Empty when /sys/block is missing.
std::vector<std::string> ListBlockDeviceNames(const SystemRoot& root);

// Kernel naming order: by kind (sd, hd, vd, xvd, nvme, mmcblk, then others),
// then letter runs by length and alphabetically, digit runs by value:
// sda < sdz < sdaa < vda < nvme0n1 < nvme1n1 < nvme10n1 < mmcblk0.
bool DiskNameLess(std::string_view a, std::string_view b);

// True for names of devices that are never physical disks.
bool IsVirtualDiskName(std::string_view name);

}  // namespace caldera
