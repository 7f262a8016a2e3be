/*
 * Finds the names for a vendor and device pair in one forward pass over the pci.ids text, and
 * builds a caption from what was found. The pass remembers whether it is inside the wanted
 * vendor's block, because a device id has meaning only under its vendor. Names left empty make the
 * caption fall back to hex ids.
 */
#include "sensors/gpu/pci_ids.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace caldera {
namespace {

// A "hhhh  Name" entry after its indentation; false when the line is not one.
bool ParseEntry(std::string_view line, uint16_t& id, std::string_view& name) {
  if (line.size() < 6 || line[4] != ' ') return false;
  unsigned value = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + 4, value, 16);
  // All four characters must be hex digits. A class line such as "C 03  Display controller" also
  // has a space in fifth place, but parsing stops after the C.
  if (error != std::errc() || end != line.data() + 4) return false;
  id = static_cast<uint16_t>(value);
  name = line.substr(4);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.remove_suffix(1);
  return true;
}

// Lines with two tabs describe subsystems and must not be taken for devices.
bool IsDeviceLine(std::string_view line) { return line.size() > 1 && line[0] == '\t' && line[1] != '\t'; }

std::string Hex4(uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", id);
  return text;
}

}  // namespace

PciIdNames LookupPciIds(std::istream& database, uint16_t vendorId, uint16_t deviceId) {
  PciIdNames names;
  bool inVendor = false;
  std::string line;
  while (std::getline(database, line)) {
    std::string_view view = line;
    if (view.empty() || view.front() == '#') continue;
    uint16_t id = 0;
    std::string_view name;
    if (view.front() != '\t') {
      if (inVendor) break;  // the next vendor (or the class section) begins
      if (ParseEntry(view, id, name) && id == vendorId) {
        inVendor = true;
        // This copies the text, since name points into line, which the next getline overwrites.
        names.vendor = name;
      }
      continue;
    }
    if (inVendor && IsDeviceLine(view) && ParseEntry(view.substr(1), id, name) && id == deviceId) {
      names.device = name;
      break;
    }
  }
  return names;
}

std::string PciAdapterCaption(const PciIdNames& names, uint16_t vendorId, uint16_t deviceId) {
  if (names.vendor.empty()) return "vendor " + Hex4(vendorId) + " device " + Hex4(deviceId);
  if (names.device.empty()) return names.vendor + " device " + Hex4(deviceId);
  return names.vendor + " " + names.device;
}

}  // namespace caldera
