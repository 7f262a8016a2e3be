#pragma once
// The hardware access operations every privileged sensor reader goes through:
// model-specific registers, legacy I/O ports and PCI configuration space. One
// back end talks to the running system, another to emulated hardware in
// tests; the readers above never know which one they have.
#include <cstdint>

namespace caldera {

// Status codes of GetDllStatus.
enum OlsStatus : uint32_t {
  kOlsStatusNoError = 0,
  kOlsStatusUnsupportedPlatform = 1,  // no port/MSR/PCI interfaces on this architecture
};

// The CPU argument of Rdmsr meaning "the processor the caller runs on now".
inline constexpr int kCurrentCpu = -1;

// Packed PCI address: bus in bits 8-15, device in bits 3-7, function in bits 0-2.
constexpr uint32_t PciAddress(uint32_t bus, uint32_t device, uint32_t function) {
  return ((bus & 0xFF) << 8) | ((device & 0x1F) << 3) | (function & 0x07);
}
constexpr uint32_t PciBus(uint32_t address) { return (address >> 8) & 0xFF; }
constexpr uint32_t PciDevice(uint32_t address) { return (address >> 3) & 0x1F; }
constexpr uint32_t PciFunction(uint32_t address) { return address & 0x07; }

class OlsApi {
 public:
  virtual ~OlsApi() = default;

  // Nonzero when the back end is installed and usable; becomes DriverReady.
  virtual int32_t InitializeOls() = 0;
  // 0 = no error; any other OlsStatus value after a successful InitializeOls
  // is reported to the user as a warning.
  virtual uint32_t GetDllStatus() = 0;
  // Releases whatever InitializeOls acquired.
  virtual void DeinitializeOls() = 0;

  // Reads MSR `index` of logical CPU `cpu` (kCurrentCpu: the caller's CPU).
  // True with the low half in eax and the high half in edx; false (outputs
  // unchanged) when the system refuses the read.
  virtual bool Rdmsr(int cpu, uint32_t index, uint32_t& eax, uint32_t& edx) = 0;

  // The byte at an I/O port; 0xFF (a floating bus) when the port cannot be read.
  virtual uint8_t ReadIoPortByte(uint16_t port) = 0;
  // Writes a byte to an I/O port; silently nothing when the port cannot be written.
  virtual void WriteIoPortByte(uint16_t port, uint8_t value) = 0;

  // Configuration dword at `reg` (4-byte aligned) of the packed PCI address;
  // 0xFFFFFFFF (no device) when it cannot be read.
  virtual uint32_t ReadPciConfigDword(uint32_t pciAddress, uint8_t reg) = 0;
  // As above with success reporting: true and value set, or false and value unchanged.
  virtual bool ReadPciConfigDwordEx(uint32_t pciAddress, uint32_t reg, uint32_t& value) = 0;
};

}  // namespace caldera
