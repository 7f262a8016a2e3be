/*
 * Sends ATA and NVMe admin commands to Linux disk nodes through ioctl and reduces every failure to
 * a DeviceError. The opener turns a path into a descriptor and hands it at once to a device
 * object, whose FileHandle closes it when the device is destroyed. A command can fail at two
 * levels: the ioctl itself is refused, which is judged by errno, or it goes through and the status
 * that came back reports the failure. Both levels have to be checked before the data buffer means
 * anything.
 */
#include "sensors/disk/system_disk_devices.h"

#include <fcntl.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace caldera {
namespace {

// In milliseconds, the unit of both sg_io_hdr_t::timeout and nvme_admin_cmd::timeout_ms.
constexpr unsigned kTimeoutMs = 10000;
constexpr uint8_t kNvmeGetLogPage = 0x02;
constexpr uint32_t kAllNamespaces = 0xFFFFFFFF;
// Room for descriptor-format sense data with an ATA status return descriptor: 8 header bytes plus
// 14 make 22.
constexpr int kSenseBytes = 32;
constexpr unsigned kDriverSense = 0x08;  // sense data was returned; not an error by itself
constexpr uint8_t kCheckCondition = 0x02;

// Shared by open and ioctl failures. ENOTTY is how a driver answers an ioctl it does not know, so
// it counts as unsupported, not as a failed command.
DeviceError FromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return DeviceError::kPermissionDenied;
    case ENOENT:
    case ENXIO:
    case ENODEV: return DeviceError::kNoDevice;
    case ENOTTY:
    case EINVAL:
    case EOPNOTSUPP: return DeviceError::kUnsupported;
    default: return DeviceError::kCommandFailed;
  }
}

// Sole owner of a descriptor. Deleting the copy operations also suppresses moves, so two objects
// can't close the same number, and the devices holding one are passed around by unique_ptr.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

class SgIoAtaDevice final : public IAtaDevice {
 public:
  explicit SgIoAtaDevice(int fd) : file_(fd) {}

  AtaResult Execute(const AtaCommand& command, std::span<uint8_t> data) override {
    AtaResult result;
    // Checked before the kernel sees the pointer, because it may write dxfer_len bytes there: a
    // 512-byte command with a 256-byte span stops here instead of overrunning the buffer.
    if (command.dataBytes > 0 && data.size() < std::size_t(command.dataBytes)) {
      result.error = DeviceError::kCommandFailed;
      return result;
    }
    auto cdb = BuildAtaPassThrough16(command);
    uint8_t sense[kSenseBytes] = {};
    // io only borrows pointers to cdb, sense and data. All three must outlive the ioctl, which
    // returns when the command has finished.
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = cdb.size();
    io.cmdp = cdb.data();
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.timeout = kTimeoutMs;
    if (command.dataBytes > 0) {
      io.dxfer_direction = SG_DXFER_FROM_DEV;
      io.dxfer_len = unsigned(command.dataBytes);
      io.dxferp = data.data();
    } else {
      io.dxfer_direction = SG_DXFER_NONE;
    }
    // A return of 0 only means that the request was carried through; the outcome of the command is
    // in the status fields of io, which Judge examines.
    if (::ioctl(file_.get(), SG_IO, &io) < 0) {
      result.systemError = errno;
      result.error = FromErrno(errno);
      return result;
    }
    // sb_len_wr is the number of sense bytes actually written, so the unused tail of the array is
    // not parsed; with no sense data the span is empty.
    return Judge(io, std::span<const uint8_t>(sense, io.sb_len_wr));
  }

 private:
  // A pass-through command succeeded when the transport delivered it and the
  // drive's status shows no error. With CK_COND the answer comes back as a
  // CHECK CONDITION carrying the result registers.
  static AtaResult Judge(const sg_io_hdr_t& io, std::span<const uint8_t> sense) {
    AtaResult result;
    uint8_t status = 0;
    if (auto registers = ParseAtaResultRegisters(sense, &status)) {
      result.output = *registers;
      result.hasOutput = true;
      // The registers stay in the result even when the error bit is set, so a caller can still see
      // what the drive returned.
      if (status & kAtaStatusError) result.error = DeviceError::kCommandFailed;
    }
    // Masking lets a driver status of exactly 0x08 pass, while 0x0E leaves 0x06 and counts as not
    // delivered.
    const bool delivered = io.host_status == 0 && (io.driver_status & ~kDriverSense) == 0;
    // CHECK CONDITION is accepted only together with parsed registers; without them it is an
    // ordinary SCSI error.
    const bool statusOk = io.status == 0 || (io.status == kCheckCondition && result.hasOutput);
    if (!delivered || !statusOk) result.error = DeviceError::kCommandFailed;
    return result;
  }

  FileHandle file_;
};

class NvmeAdminDevice final : public INvmeDevice {
 public:
  explicit NvmeAdminDevice(int fd) : file_(fd) {}

  DeviceError ReadLogPage(uint8_t logId, std::span<uint8_t> log) override {
    // Fewer than four bytes would make size / 4 - 1 wrap around to a huge count.
    if (log.size() < 4) return DeviceError::kCommandFailed;
    const uint32_t dwordsMinusOne = uint32_t(log.size() / 4 - 1);
    nvme_admin_cmd cmd{};
    cmd.opcode = kNvmeGetLogPage;
    cmd.nsid = kAllNamespaces;
    cmd.addr = reinterpret_cast<uintptr_t>(log.data());
    cmd.data_len = uint32_t(log.size());
    // The length is a zero-based dword count split over two fields. A 512-byte log gives 512 / 4 -
    // 1 = 127, so the upper half of cdw10 is 0x007F and cdw11 is 0; cdw11 becomes nonzero only
    // above 256 KiB.
    cmd.cdw10 = (dwordsMinusOne & 0xFFFF) << 16 | logId;  // NUMDL, LID
    cmd.cdw11 = dwordsMinusOne >> 16;                     // NUMDU
    cmd.timeout_ms = kTimeoutMs;
    const int status = ::ioctl(file_.get(), NVME_IOCTL_ADMIN_CMD, &cmd);
    if (status < 0) return FromErrno(errno);
    return status == 0 ? DeviceError::kNone : DeviceError::kCommandFailed;  // > 0: an NVMe status code
  }

 private:
  FileHandle file_;
};

// make takes ownership of the descriptor and is called only with a valid one. On failure the
// device pointer stays empty and both the raw errno and its DeviceError are returned.
template <typename Device>
OpenedDevice<Device> Open(const std::string& path, auto make) {
  OpenedDevice<Device> opened;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    opened.systemError = errno;
    opened.error = FromErrno(errno);
    return opened;
  }
  opened.device = make(fd);
  return opened;
}

class SystemDiskDeviceOpener final : public IDiskDeviceOpener {
 public:
  OpenedDevice<IAtaDevice> OpenAta(const std::string& path) override {
    return Open<IAtaDevice>(path, [](int fd) { return std::make_unique<SgIoAtaDevice>(fd); });
  }
  OpenedDevice<INvmeDevice> OpenNvme(const std::string& path) override {
    return Open<INvmeDevice>(path, [](int fd) { return std::make_unique<NvmeAdminDevice>(fd); });
  }
};

}  // namespace

std::unique_ptr<IDiskDeviceOpener> MakeSystemDiskDeviceOpener() { return std::make_unique<SystemDiskDeviceOpener>(); }

}  // namespace caldera
