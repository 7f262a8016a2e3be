/*
 * Answers MSR, port and PCI accesses from tables and devices that a test registers beforehand. An
 * MSR or PCI register that was not set makes the read fail and leaves the outputs alone, while a
 * port without a device reads as 0xFF. MSR reads and port accesses also go into logs that the test
 * can inspect afterwards.
 */
#include "tests/sensors/hw/simulated_ols_api.h"

#include <algorithm>

namespace caldera::test {

bool SimulatedOlsApi::Rdmsr(int cpu, uint32_t index, uint32_t& eax, uint32_t& edx) {
  // Resolved before logging, so msrReads holds the real CPU number; failed reads are logged as
  // well.
  if (cpu == kCurrentCpu) cpu = currentCpu;
  msrReads.emplace_back(cpu, index);
  const auto it = msr_.find({cpu, index});
  if (it == msr_.end()) return false;
  eax = static_cast<uint32_t>(it->second);
  edx = static_cast<uint32_t>(it->second >> 32);
  return true;
}

PortDevice* SimulatedOlsApi::DeviceFor(uint16_t port) const {
  // Where two devices handle the same port, the one attached first answers.
  for (PortDevice* device : devices_) {
    if (device->Handles(port)) return device;
  }
  return nullptr;
}

uint8_t SimulatedOlsApi::ReadIoPortByte(uint16_t port) {
  PortDevice* device = DeviceFor(port);
  const uint8_t value = device ? device->Read(port) : 0xFF;  // nothing answers: floating bus
  portLog.push_back({false, port, value});
  return value;
}

void SimulatedOlsApi::WriteIoPortByte(uint16_t port, uint8_t value) {
  portLog.push_back({true, port, value});
  if (PortDevice* device = DeviceFor(port)) device->Write(port, value);
}

uint32_t SimulatedOlsApi::ReadPciConfigDword(uint32_t pciAddress, uint8_t reg) {
  uint32_t value = 0xFFFFFFFF;
  return ReadPciConfigDwordEx(pciAddress, reg, value) ? value : 0xFFFFFFFF;
}

bool SimulatedOlsApi::ReadPciConfigDwordEx(uint32_t pciAddress, uint32_t reg, uint32_t& value) {
  // The limit wins over the table: a register that was set still fails at or above it.
  if (reg >= pciReadableLimit) return false;
  const auto it = pci_.find({pciAddress, reg});
  if (it == pci_.end()) return false;
  value = it->second;
  return true;
}

bool SimulatedOlsApi::TouchedPort(uint16_t port) const {
  return std::any_of(portLog.begin(), portLog.end(), [port](const PortAccess& a) { return a.port == port; });
}

}  // namespace caldera::test
