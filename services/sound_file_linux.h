#pragma once
// Reads the user's alarm sound file once, without blocking on it: only a
// regular file under the bound, holding playable WAV data, is taken.
#include <cstddef>
#include <string>

namespace caldera {

inline constexpr size_t kMaxAlarmSoundBytes = size_t{32} << 20;

enum class SoundFileProblem { kNone, kMissing, kNotAFile, kTooLarge, kUnreadable, kNotWave };

struct CheckedSound {
  SoundFileProblem problem = SoundFileProblem::kUnreadable;
  std::string bytes;  // the whole file when problem is kNone
};

CheckedSound ReadAlarmSoundFile(const std::string& path, size_t maxBytes = kMaxAlarmSoundBytes);

// A few words for the log line ("is not a regular file").
const char* SoundFileProblemText(SoundFileProblem problem);

}  // namespace caldera
