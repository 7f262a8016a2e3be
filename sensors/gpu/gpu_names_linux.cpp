/*
 * Gives each DRM card a caption and passes the captions, with the video memory sizes, to
 * FormatGpuNames in card order. The name database is read afresh for each card that has PCI ids.
 */
#include "sensors/gpu/gpu_names.h"

#include <sstream>

#include "sensors/gpu/pci_ids.h"
#include "sensors/system_file.h"

namespace caldera {
namespace {

// Debian installs the database in /usr/share/misc, Fedora and Arch in /usr/share/hwdata.
constexpr const char* kPciIdsPaths[] = {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};

PciIdNames LookupNames(const SystemRoot& root, uint16_t vendorId, uint16_t deviceId) {
  std::vector<SystemRoot> roots{root};
  if (!root.IsLive()) roots.emplace_back("/");
  for (const auto& candidate : roots) {
    for (const char* path : kPciIdsPaths) {
      std::string text;
      // The first readable file decides: if it lacks the ids, the later paths are not tried. A
      // root that isn't live is searched in full before "/".
      if (!ReadWholeFile(candidate.Path(path), text)) continue;
      std::istringstream database(std::move(text));
      return LookupPciIds(database, vendorId, deviceId);
    }
  }
  return {};
}

}  // namespace

std::string DrmCardCaption(const SystemRoot& root, const DrmCard& card) {
  if (card.hasPciIds)
    return PciAdapterCaption(LookupNames(root, card.vendorId, card.deviceId), card.vendorId, card.deviceId);
  return card.driver.empty() ? card.deviceName : card.driver;
}

GpuNames ReadGpuNames(const SystemRoot& root) {
  std::vector<GpuAdapterEntry> adapters;
  for (const auto& card : ListDrmCards(root)) {
    std::string caption = DrmCardCaption(root, card);
    // A card without PCI ids, driver or device name has no caption and is left out.
    if (!caption.empty()) adapters.push_back({std::move(caption), card.vramBytes});
  }
  return FormatGpuNames(adapters);
}

}  // namespace caldera
