#pragma once
// The hardware access operations over the Linux kernel's own interfaces:
//   MSR        /dev/cpu/N/msr, 8 bytes at offset = register (root, msr module)
//   I/O ports  /dev/port, 1 byte at offset = port (root)
//   PCI        /sys/bus/pci/devices/0000:BB:DD.F/config (an unprivileged
//              reader sees only the first 64 bytes)
// Every path lies below the SystemRoot, so a test can point it at plain files.
// Each operation opens its file for the one access: nothing is held between
// calls, and a refused access is just a failed operation.
#include <string>

#include "sensors/hw/ols_api.h"
#include "sensors/system_root.h"

namespace caldera {

class LinuxOlsApi : public OlsApi {
 public:
  explicit LinuxOlsApi(SystemRoot root) : root_(std::move(root)) {}

  // Always 1: the kernel interfaces exist; each operation fails on its own.
  int32_t InitializeOls() override;
  // kOlsStatusUnsupportedPlatform off x86, where there are no such registers.
  uint32_t GetDllStatus() override;
  void DeinitializeOls() override {}
  bool Rdmsr(int cpu, uint32_t index, uint32_t& eax, uint32_t& edx) override;
  uint8_t ReadIoPortByte(uint16_t port) override;
  void WriteIoPortByte(uint16_t port, uint8_t value) override;
  uint32_t ReadPciConfigDword(uint32_t pciAddress, uint8_t reg) override;
  bool ReadPciConfigDwordEx(uint32_t pciAddress, uint32_t reg, uint32_t& value) override;

  // System paths used for each kind of access (below the root).
  std::string MsrPath(int cpu) const;
  std::string PortPath() const { return root_.Path("/dev/port"); }
  std::string PciConfigPath(uint32_t pciAddress) const;

  // Why a file cannot be opened for reading (and writing when asked), as a
  // short text such as "permission denied"; empty when it can.
  static std::string AccessProblem(const std::string& path, bool forWriting);

 private:
  int ResolveCpu(int cpu) const;
  SystemRoot root_;
};

}  // namespace caldera
