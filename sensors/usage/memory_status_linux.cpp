/*
 * Parses the whole file before touching status, so a failure at either step keeps the caller's
 * last values.
 */
#include "sensors/usage/memory_status.h"

#include <string>

#include "sensors/system_file.h"

namespace caldera {

bool ReadMemoryStatus(const SystemRoot& root, MemoryStatus& status) {
  std::string text;
  if (!ReadWholeFile(root.Path("/proc/meminfo"), text)) return false;
  const auto info = ParseMemInfo(text);
  if (!info) return false;
  status = MakeMemoryStatus(*info);
  return true;
}

}  // namespace caldera
