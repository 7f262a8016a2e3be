#include "services/sound_module_loader_qt.h"

#include <dlfcn.h>

#include <filesystem>

#include "sensors/system_file.h"

namespace caldera {

std::vector<std::string> SoundModuleCandidates(const std::string& executable) {
  if (executable.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  const std::filesystem::path module = std::filesystem::path(CALDERA_PRIVATE_LIB_DIR) / CALDERA_SOUND_MODULE;
  return {(folder / ".." / module).lexically_normal().string(), (folder / module).string()};
}

std::vector<std::string> InstalledSoundModule() { return SoundModuleCandidates(ExecutablePath()); }

SoundEffectFactory OpenSoundModule(const std::vector<std::string>& candidates, std::string& error) {
  error = candidates.empty() ? "the program's own place is unknown" : "";
  for (const std::string& path : candidates) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      if (error.empty() || std::filesystem::exists(path)) error = reason != nullptr ? reason : path;
      continue;
    }
    if (void* factory = dlsym(handle, kSoundEffectFactorySymbol)) return reinterpret_cast<SoundEffectFactory>(factory);
    error = path + " has no " + kSoundEffectFactorySymbol;
    dlclose(handle);
  }
  return nullptr;
}

}  // namespace caldera
