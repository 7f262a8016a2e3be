/*
 * Folds the kernel's boot-time clock into whole milliseconds, dropping any remainder.
 */
#include "app/boot_clock_linux.h"

#include <time.h>

namespace caldera {

int64_t BootClockMs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace caldera
