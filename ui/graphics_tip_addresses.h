#pragma once
// The home pages the graphics tip's buttons open, fixed when the program is
// built (CALDERA_NVIDIA_HOME_PAGE, CALDERA_AMD_HOME_PAGE).
namespace caldera {

const char* NvidiaHomePage();
const char* AmdHomePage();

}  // namespace caldera
