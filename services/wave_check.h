#pragma once
// Whether bytes are a WAV file the alarm's player can decode: RIFF WAVE with
// a PCM or float format chunk and a non-empty data chunk, both inside the
// bytes.
#include <string_view>

namespace caldera {

bool IsPlayableWave(std::string_view bytes);

}  // namespace caldera
