/*
 * Ties the general private-module helpers to the sound module by supplying its name and its
 * factory's symbol.
 */
#include "services/sound_module_loader_qt.h"

#include "sensors/system_file.h"
#include "services/private_modules_linux.h"

namespace caldera {

std::vector<std::string> SoundModuleCandidates(const std::string& executable) {
  return PrivateModuleCandidates(executable, CALDERA_SOUND_MODULE);
}

std::vector<std::string> InstalledSoundModule() { return SoundModuleCandidates(ExecutablePath()); }

SoundEffectFactory OpenSoundModule(const std::vector<std::string>& candidates, std::string& error) {
  // The cast checks nothing: the module's exported function must match SoundEffectFactory exactly.
  return reinterpret_cast<SoundEffectFactory>(OpenPrivateModuleSymbol(candidates, kSoundEffectFactorySymbol, error));
}

}  // namespace caldera
