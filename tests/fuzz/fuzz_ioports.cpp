// Feeds arbitrary text to the /proc/ioports parser: any content must give a
// list of regions whose ends are ordered, and the ownership questions the
// board discovery asks must answer without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sensors/superio/io_port_claims.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const caldera::IoPortClaims claims = caldera::IoPortClaims::Parse(text);
  for (const auto& region : claims.regions()) {
    if (region.last < region.first) std::abort();
  }
  static constexpr uint32_t kProbes[][2] = {{0x2E, 0x2F}, {0x4E, 0x4F}, {0x290, 0x297}, {0, 0xFFFFFFFF}};
  for (const auto& probe : kProbes) claims.Claimed(probe[0], probe[1]);
  claims.SuperIODriver();
  claims.usable();
  return 0;
}
