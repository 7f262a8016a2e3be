/*
 * Reads /proc/ioports under the given root and parses it; a failed read returns a default, unread
 * list.
 */
#include "sensors/superio/io_port_claims.h"

#include "sensors/system_file.h"

namespace caldera {

IoPortClaims IoPortClaims::Load(const SystemRoot& root) {
  std::string text;
  if (!ReadWholeFile(root.Path("/proc/ioports"), text)) return {};
  return Parse(text);
}

}  // namespace caldera
