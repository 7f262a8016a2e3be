#include "services/updater_launch_linux.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace caldera {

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
      // interpreter can open the script through /dev/fd.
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

}  // namespace caldera
