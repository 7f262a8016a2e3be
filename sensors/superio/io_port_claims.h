#pragma once
// Who owns which I/O ports, from /proc/ioports. A kernel driver that has
// claimed a Super I/O chip's monitor ports is using the same index/data
// sequences; touching them as well would corrupt both.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/system_root.h"

namespace caldera {

struct IoPortRegion {
  uint32_t first = 0;
  uint32_t last = 0;
  std::string owner;  // "nct6775", "PCI Bus 0000:00", "pnp 00:0a", ...
};

class IoPortClaims {
 public:
  // Parses /proc/ioports text ("  0295-0296 : nct6775"); malformed lines are skipped.
  static IoPortClaims Parse(std::string_view text);
  // /proc/ioports below the root; an unreadable file gives a list that is not usable().
  static IoPortClaims Load(const SystemRoot& root);

  // True when the list was read and shows real addresses (an unprivileged
  // reader sees every range as 0000-0000).
  bool usable() const { return read_ && !addressesHidden_; }
  // True when a region that is not a mere bus window or reservation
  // ("PCI Bus", "pnp", "reserved") overlaps ports [first, last].
  bool Claimed(uint32_t first, uint32_t last) const;
  // The name of the Super I/O hardware-monitor driver owning ports, if any.
  std::optional<std::string> SuperIODriver() const;

  const std::vector<IoPortRegion>& regions() const { return regions_; }

 private:
  std::vector<IoPortRegion> regions_;
  bool read_ = false;
  bool addressesHidden_ = false;
};

// True for the kernel's Super I/O hardware-monitor drivers: "nct6775",
// "nct6683", "it87", "f71882fg", "f71805f", "w83627ehf", "w83627hf".
bool IsSuperIODriverName(std::string_view owner);

}  // namespace caldera
