/*
 * Turns two build-time macros into functions the tip dialog calls.
 */
#include "ui/graphics_tip_addresses.h"

namespace caldera {

const char* NvidiaHomePage() { return CALDERA_NVIDIA_HOME_PAGE; }
const char* AmdHomePage() { return CALDERA_AMD_HOME_PAGE; }

}  // namespace caldera
