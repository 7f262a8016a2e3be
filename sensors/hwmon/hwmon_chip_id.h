#pragma once
// The stable name of an hwmon chip, the `chip` label of Prometheus'
// node_exporter hwmon collector: it follows the chip's device, not the hwmonN
// number, which changes with the order in which the drivers load.
#include <string>
#include <string_view>
#include <vector>

namespace caldera {

// Lowercase, every character outside [a-z0-9:_] turned into '_', then '_'
// trimmed from both ends ("nct6775.656\n" -> "nct6775_656").
std::string CleanHwmonName(std::string_view text);

// One node's chip name. resolvedDevicePath is the real path of hwmonN/device
// (empty when there is no link or it cannot be followed): its parent folder
// and folder joined, "<parent>_<folder>", cleaned; else the cleaned `name`;
// else "hwmonN". When sharesDeviceWithAnotherNode, the cleaned name is
// appended to a device-derived chip, so two drivers on one device differ.
std::string HwmonChipId(std::string_view resolvedDevicePath, std::string_view name, int hwmonNumber,
                        bool sharesDeviceWithAnotherNode = false);

struct HwmonNodeIdentity {
  std::string resolvedDevicePath;  // empty: no followable device link
  std::string name;                // the `name` attribute, empty when missing
  int number = 0;                  // N of hwmonN
};

// The chip name of every node of one machine, in the order given. Nodes that
// would share a chip name get their driver name appended; identical drivers
// on one device are told apart by _2, _3, ... in hwmon-number order (the
// kernel registers one device's nodes in sequence).
std::vector<std::string> AssignHwmonChipIds(const std::vector<HwmonNodeIdentity>& nodes);

}  // namespace caldera
