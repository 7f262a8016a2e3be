/*
 * Loads a sound file into memory and returns either its whole content or the problem that stopped
 * it. The file is opened, its type and size are checked, it is read up to a bound, and only then
 * are the bytes tested as WAVE data. A later check runs only when the earlier ones have passed.
 */
#include "services/sound_file_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/wave_check.h"

namespace caldera {
namespace {

// Reads to the end, one byte past the bound at most, so a file that grows
// meanwhile is still refused.
SoundFileProblem ReadBounded(int fd, size_t maxBytes, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the read before any data arrives; that is no failure, so it is tried
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SoundFileProblem::kUnreadable;
    if (got == 0) return SoundFileProblem::kNone;
    bytes.append(buffer, static_cast<size_t>(got));
    if (bytes.size() > maxBytes) return SoundFileProblem::kTooLarge;
  }
}

}  // namespace

CheckedSound ReadAlarmSoundFile(const std::string& path, size_t maxBytes) {
  CheckedSound result;
  // Non-blocking, so a FIFO (or a device) at the path cannot hold the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a folder in the path is something else, so the file cannot exist there
    // either.
    result.problem = errno == ENOENT || errno == ENOTDIR ? SoundFileProblem::kMissing : SoundFileProblem::kUnreadable;
    return result;
  }
  struct stat st {};
  // Asks the open descriptor and not the path, so the file judged is the file read even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.problem = SoundFileProblem::kNotAFile;
  } else if (static_cast<size_t>(st.st_size) > maxBytes) {
    result.problem = SoundFileProblem::kTooLarge;
  } else {
    result.problem = ReadBounded(fd, maxBytes, result.bytes);
  }
  ::close(fd);
  if (result.problem == SoundFileProblem::kNone && !IsPlayableWave(result.bytes)) {
    result.problem = SoundFileProblem::kNotWave;
  }
  // Drops what was read of a refused file, so a caller cannot take partial content for a sound.
  if (result.problem != SoundFileProblem::kNone) result.bytes.clear();
  return result;
}

const char* SoundFileProblemText(SoundFileProblem problem) {
  switch (problem) {
    case SoundFileProblem::kNone: return "is playable";
    case SoundFileProblem::kMissing: return "is missing";
    case SoundFileProblem::kNotAFile: return "is not a regular file";
    case SoundFileProblem::kTooLarge: return "is larger than 32 MiB";
    case SoundFileProblem::kUnreadable: return "cannot be read";
    case SoundFileProblem::kNotWave: return "is not PCM WAVE data";
  }
  return "cannot be played";
}

}  // namespace caldera
