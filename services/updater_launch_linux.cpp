#include "services/updater_launch_linux.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace caldera {
namespace {

constexpr unsigned kAllSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

int CreateExecutableMemoryFile() {
  // Kernels that restrict executable memory files want MFD_EXEC; older ones
  // do not know the flag and refuse it.
  const int fd = ::memfd_create("ksup", MFD_ALLOW_SEALING | MFD_CLOEXEC | MFD_EXEC);
  if (fd >= 0 || errno != EINVAL) return fd;
  return ::memfd_create("ksup", MFD_ALLOW_SEALING | MFD_CLOEXEC);
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// A memory file holding bytes that nobody can change any more; -1 on failure.
int SealedCopy(const std::string& bytes) {
  const int fd = CreateExecutableMemoryFile();
  if (fd < 0) return -1;
  if (!WriteAll(fd, bytes) || ::fcntl(fd, F_ADD_SEALS, kAllSeals) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool StartFromDescriptor(int fd, const std::string& programName, const std::vector<std::string>& arguments) {
  // Everything the child needs is prepared before fork: between fork and
  // exec only async-signal-safe calls are made.
  std::vector<std::string> strings{programName};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The intermediate child ends at once, so the updater is adopted by init
    // and never lingers as a zombie of this program.
    const pid_t updater = ::fork();
    if (updater == 0) {
      ::setsid();
      // A duplicate without close-on-exec, so an interpreted updater's
      // interpreter can open the script through /dev/fd. The original keeps
      // close-on-exec, so no other program this process starts inherits it.
      const int execFd = ::dup(fd);
      if (execFd >= 0) ::fexecve(execFd, argv.data(), environ);
      ::_exit(127);
    }
    ::_exit(updater < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool StartVerifiedBytes(const std::string& bytes, const std::string& programName,
                        const std::vector<std::string>& arguments) {
  const int fd = SealedCopy(bytes);
  if (fd < 0) return false;
  const bool started = StartFromDescriptor(fd, programName, arguments);
  ::close(fd);
  return started;
}

}  // namespace caldera
