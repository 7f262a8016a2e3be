/*
 * Works out where the program's modules may lie and takes a symbol from the first one that
 * provides it.
 */
#include "services/private_modules_linux.h"

#include <dlfcn.h>

#include <filesystem>

namespace caldera {

std::vector<std::string> PrivateModuleCandidates(const std::string& executable, const std::string& fileName) {
  if (executable.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  const std::filesystem::path module = std::filesystem::path(CALDERA_PRIVATE_LIB_DIR) / fileName;
  // For /usr/bin/caldera and the folder lib/caldera: first /usr/lib/caldera/NAME, then
  // /usr/bin/lib/caldera/NAME.
  return {(folder / ".." / module).lexically_normal().string(), (folder / module).string()};
}

void* OpenPrivateModuleSymbol(const std::vector<std::string>& candidates, const char* symbol, std::string& error) {
  error = candidates.empty() ? "the program's own place is unknown" : "";
  for (const std::string& path : candidates) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      // A file that exists but will not open tells more than an absent one, so its reason replaces
      // an earlier one.
      if (error.empty() || std::filesystem::exists(path)) error = reason != nullptr ? reason : path;
      continue;
    }
    // The handle stays open on success, since found points into the module.
    if (void* found = dlsym(handle, symbol)) return found;
    error = path + " has no " + symbol;
    dlclose(handle);
  }
  return nullptr;
}

}  // namespace caldera
