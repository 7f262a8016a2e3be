/*
 * Reads /proc/stat afresh on each call; a failure returns before the sampler, so its earlier
 * baseline stays.
 */
#include "sensors/usage/cpu_usage.h"

#include <string>

#include "sensors/system_file.h"

namespace caldera {

int CCpuUsage::GetUsage() {
  std::string text;
  if (!ReadWholeFile(root_.Path("/proc/stat"), text)) return -1;
  const auto sample = ParseAggregateCpuTimes(text);
  if (!sample) return -1;
  return sampler_.Next(*sample);
}

}  // namespace caldera
