#pragma once
// Finds and opens the sound module (services/sound_effect_qt.h). It is
// installed in the package's private lib folder, found from the program's
// own place: bin/caldera opens ../lib/caldera/caldera_sound.so; in the build
// tree the module lies in lib/caldera/ beside the program.
#include <string>
#include <vector>

#include "services/sound_effect_qt.h"

namespace caldera {

// The places tried for the module of the program at executable, in order.
std::vector<std::string> SoundModuleCandidates(const std::string& executable);
// The places for the running program.
std::vector<std::string> InstalledSoundModule();

// The factory of the first candidate that opens and has one; null otherwise,
// with what went wrong in error. The module stays loaded to the process's end.
SoundEffectFactory OpenSoundModule(const std::vector<std::string>& candidates, std::string& error);

}  // namespace caldera
