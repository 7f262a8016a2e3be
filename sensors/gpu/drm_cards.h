#pragma once
// The kernel's graphics cards: /sys/class/drm/cardN and the device behind
// each. Connector entries ("card0-HDMI-A-1") and render nodes are not cards.
#include <cstdint>
#include <string>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

struct DrmCard {
  int number = 0;          // N of cardN
  std::string deviceName;  // last component of the device link: "0000:01:00.0" for a PCI card
  std::string driver;      // bound driver: "amdgpu", "i915", "nouveau", "nvidia", ...; empty when unknown
  bool hasPciIds = false;  // vendorId and deviceId were read
  uint16_t vendorId = 0;
  uint16_t deviceId = 0;
  uint64_t vramBytes = 0;  // video memory the driver reports (amdgpu); 0 when it gives none
};

// Every card ordered by N. Reads identity attributes only, which never wakes
// a suspended device. An absent /sys/class/drm gives an empty list.
std::vector<DrmCard> ListDrmCards(const SystemRoot& root);

}  // namespace caldera
