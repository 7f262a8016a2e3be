// Feeds arbitrary text to the pci.ids parser and the bus-id normaliser: any
// database content must give names or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "sensors/gpu/gpu_names.h"
#include "sensors/gpu/pci_address.h"
#include "sensors/gpu/pci_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint16_t vendor = uint16_t(data[0] | data[1] << 8);
  const uint16_t device = uint16_t(data[2] | data[3] << 8);
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  std::istringstream database(text);
  const auto names = caldera::LookupPciIds(database, vendor, device);
  const std::string caption = caldera::PciAdapterCaption(names, vendor, device);
  caldera::FormatGpuNames({{caption, size}, {text, uint64_t(vendor) << 20}, {caption, 0}});
  caldera::NormalisePciAddress(text);
  return 0;
}
