/*
 * Carries out register, port and PCI configuration accesses as positioned reads and writes on
 * kernel files. Each operation builds a path below the root and hands it to ReadAt or WriteAt,
 * with the register or port number as offset and the access width as size. Failed reads come back
 * as false or as all one bits, and failed port writes are dropped.
 */
#include "sensors/hw/ols_api_linux.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace caldera {
namespace {

// Reads exactly `size` bytes at `offset`; false on any shortfall.
bool ReadAt(const std::string& path, uint64_t offset, void* buffer, size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One attempt is made, and a short read counts as failure, so callers must not use the buffer
  // after false.
  const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
  ::close(fd);
  return n == static_cast<ssize_t>(size);
}

bool WriteAt(const std::string& path, uint64_t offset, const void* buffer, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = ::pwrite(fd, buffer, size, static_cast<off_t>(offset));
  ::close(fd);
  return n == static_cast<ssize_t>(size);
}

}  // namespace

int32_t LinuxOlsApi::InitializeOls() { return 1; }

uint32_t LinuxOlsApi::GetDllStatus() {
#if defined(__x86_64__) || defined(__i386__)
  return kOlsStatusNoError;
#else
  return kOlsStatusUnsupportedPlatform;
#endif
}

int LinuxOlsApi::ResolveCpu(int cpu) const {
  if (cpu != kCurrentCpu) return cpu;
  if (!root_.IsLive()) return 0;  // a recorded tree has no "current" processor
  const int current = ::sched_getcpu();
  // If the processor cannot be determined, CPU 0 stands in.
  return current < 0 ? 0 : current;
}

std::string LinuxOlsApi::MsrPath(int cpu) const {
  return root_.Path("/dev/cpu/" + std::to_string(ResolveCpu(cpu)) + "/msr");
}

std::string LinuxOlsApi::PciConfigPath(uint32_t pciAddress) const {
  char name[32];
  // The packed address has no room for a domain, so it is fixed at 0000. Address 0x00FB gives bus
  // 0, device 0x1f, function 3: "0000:00:1f.3".
  std::snprintf(name, sizeof name, "0000:%02x:%02x.%x", PciBus(pciAddress), PciDevice(pciAddress),
                PciFunction(pciAddress));
  return root_.Path(std::string("/sys/bus/pci/devices/") + name + "/config");
}

bool LinuxOlsApi::Rdmsr(int cpu, uint32_t index, uint32_t& eax, uint32_t& edx) {
  if (cpu < kCurrentCpu) return false;
  uint8_t bytes[8];
  if (!ReadAt(MsrPath(cpu), index, bytes, sizeof bytes)) return false;
  uint64_t value = 0;
  // Starting at the highest byte leaves bytes[0] in the lowest bits on a host of either byte
  // order.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];  // the register is little-endian
  eax = static_cast<uint32_t>(value);
  edx = static_cast<uint32_t>(value >> 32);
  return true;
}

uint8_t LinuxOlsApi::ReadIoPortByte(uint16_t port) {
  uint8_t value = 0xFF;
  if (!ReadAt(PortPath(), port, &value, 1)) return 0xFF;
  return value;
}

void LinuxOlsApi::WriteIoPortByte(uint16_t port, uint8_t value) { WriteAt(PortPath(), port, &value, 1); }

uint32_t LinuxOlsApi::ReadPciConfigDword(uint32_t pciAddress, uint8_t reg) {
  uint32_t value = 0xFFFFFFFF;
  if (!ReadPciConfigDwordEx(pciAddress, reg, value)) return 0xFFFFFFFF;
  return value;
}

bool LinuxOlsApi::ReadPciConfigDwordEx(uint32_t pciAddress, uint32_t reg, uint32_t& value) {
  // 4092 is the last aligned dword in a 4096-byte configuration space. Larger packed addresses are
  // refused because PciBus would mask them onto another device: 0x10100 would read bus 1.
  if ((reg & 3) != 0 || reg > 4092 || pciAddress > 0xFFFF) return false;
  uint8_t bytes[4];
  if (!ReadAt(PciConfigPath(pciAddress), reg, bytes, sizeof bytes)) return false;
  value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return true;
}

std::string LinuxOlsApi::AccessProblem(const std::string& path, bool forWriting) {
  const int fd = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // errno is saved at once because later calls may change it.
  const int error = errno;
  if (error == ENOENT) return "no such file";
  if (error == EACCES || error == EPERM) return "permission denied";
  return std::strerror(error);
}

}  // namespace caldera
