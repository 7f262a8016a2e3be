/*
 * Builds addresses and a backup name from their parts, and hands out tick values. Only
 * FreshTickCount keeps state, an atomic shared by all its callers.
 */
#include "services/updater_addresses.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace caldera {
namespace {

std::string WithoutTrailingSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

std::string UpgradeDescriptionAddress(const std::string& updateServer, int32_t tick) {
  return WithoutTrailingSlash(updateServer) + kUpgradeDescriptionPath + "?r=" + std::to_string(tick);
}

std::string UpdaterDownloadAddress(const std::string& downloadServer, const std::string& fileName, int32_t tick) {
  return WithoutTrailingSlash(downloadServer) + "/" + fileName + "?skq=" + std::to_string(tick);
}

// The tick adds its last three digits, padded with zeros: 1700000000 seconds and tick 12007 append
// ".bak1700000000007".
std::string UpdaterBackupName(const std::string& path, int64_t secondsSince1970, uint32_t tickMs) {
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".bak%" PRId64 "%03u", secondsSince1970, tickMs % 1000);
  return path + suffix;
}

int32_t FreshTickCount() {
  static std::atomic<uint32_t> last{0};
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  const auto tick = static_cast<uint32_t>(now.count());
  uint32_t previous = last.load();
  uint32_t next = 0;
  // If the last value was 500 and the clock still reads 500, the result is 501. A failed exchange
  // reloads previous, so next is worked out again and two threads cannot get the same value from
  // one step.
  do {
    // Strictly increasing in the wrapping 32-bit sense, as the tick runs.
    next = static_cast<int32_t>(tick - previous) > 0 ? tick : previous + 1;
  } while (!last.compare_exchange_weak(previous, next));
  return static_cast<int32_t>(next);
}

}  // namespace caldera
