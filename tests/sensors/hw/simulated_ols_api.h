#pragma once
// A hardware access back end over emulated hardware: MSR tables per logical
// CPU, PCI configuration tables and port-level devices. Every access is
// logged so tests can tell what the readers touched.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sensors/hw/ols_api.h"

namespace caldera::test {

// Something answering on I/O ports (an emulated chip).
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual bool Handles(uint16_t port) const = 0;
  virtual uint8_t Read(uint16_t port) = 0;
  virtual void Write(uint16_t port, uint8_t value) = 0;
};

struct PortAccess {
  bool write;
  uint16_t port;
  uint8_t value;
};

class SimulatedOlsApi : public OlsApi {
 public:
  int32_t InitializeOls() override {
    ++initializeCalls;
    return initializeResult;
  }
  uint32_t GetDllStatus() override { return dllStatus; }
  void DeinitializeOls() override { ++deinitializeCalls; }
  bool Rdmsr(int cpu, uint32_t index, uint32_t& eax, uint32_t& edx) override;
  uint8_t ReadIoPortByte(uint16_t port) override;
  void WriteIoPortByte(uint16_t port, uint8_t value) override;
  uint32_t ReadPciConfigDword(uint32_t pciAddress, uint8_t reg) override;
  bool ReadPciConfigDwordEx(uint32_t pciAddress, uint32_t reg, uint32_t& value) override;

  void SetMsr(int cpu, uint32_t index, uint64_t value) { msr_[{cpu, index}] = value; }
  void SetPci(uint32_t address, uint32_t reg, uint32_t value) { pci_[{address, reg}] = value; }
  void Attach(PortDevice& device) { devices_.push_back(&device); }
  bool TouchedPort(uint16_t port) const;

  int32_t initializeResult = 1;
  uint32_t dllStatus = 0;
  int initializeCalls = 0;
  int deinitializeCalls = 0;
  int currentCpu = 0;                              // the CPU kCurrentCpu stands for
  uint32_t pciReadableLimit = 4096;                // registers at or above fail (an unprivileged view)
  std::vector<std::pair<int, uint32_t>> msrReads;  // (cpu, register), in call order
  std::vector<PortAccess> portLog;

 private:
  PortDevice* DeviceFor(uint16_t port) const;
  std::map<std::pair<int, uint32_t>, uint64_t> msr_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> pci_;
  std::vector<PortDevice*> devices_;
};

}  // namespace caldera::test
