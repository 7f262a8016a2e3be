/*
 * Truncates the file and writes in a loop, because one write may take only part of the bytes.
 */
#include "services/whole_file_linux.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace caldera {

int WriteWholeFile(const char* path, std::string_view bytes) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // Saved before close, which may change errno; a write that takes nothing sets none and
      // counts as EIO.
      const int error = written < 0 ? errno : EIO;
      ::close(fd);
      return error;
    }
    done += static_cast<size_t>(written);
  }
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace caldera
