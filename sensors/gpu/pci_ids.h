#pragma once
// Names of PCI vendors and devices from the pci.ids database (the text file
// lspci uses): a vendor line "10de  NVIDIA Corporation", then its device
// lines indented by one tab, "\t2204  GA102 [GeForce RTX 3090]".
#include <cstdint>
#include <istream>
#include <string>

namespace caldera {

struct PciIdNames {
  std::string vendor;  // empty when the vendor is not listed
  std::string device;  // empty when the device is not listed under its vendor
};

// Looks the pair up in a pci.ids text. Reads until the vendor's block ends;
// malformed lines are skipped. Nothing found gives empty names.
PciIdNames LookupPciIds(std::istream& database, uint16_t vendorId, uint16_t deviceId);

// The adapter name shown to the user: "<vendor> <device>" when both are
// known, "<vendor> device 2204" with only the vendor, else
// "vendor 10de device 2204".
std::string PciAdapterCaption(const PciIdNames& names, uint16_t vendorId, uint16_t deviceId);

}  // namespace caldera
