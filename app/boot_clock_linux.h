#pragma once
// Milliseconds since boot, counting the time the machine was suspended
// (CLOCK_BOOTTIME): the steady clock stands still in a suspend, this one
// does not, and neither goes back when the wall clock is set.
#include <cstdint>

namespace caldera {

int64_t BootClockMs();

}  // namespace caldera
