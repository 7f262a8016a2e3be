#include "main/exit_signals_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace caldera {
namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previousActions[std::size(kExitSignals)];

// The handler may only touch this and call write(2).
volatile sig_atomic_t signalWriteFd = -1;

void OnExitSignal(int signal) {
  const int savedErrno = errno;
  // The exit has begun: any further exit signal ends the process at once,
  // so no hang in the exit path can outlive a logout. sigaction is
  // async-signal-safe.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (const int exitSignal : kExitSignals) sigaction(exitSignal, &fallback, nullptr);
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a pending exit; the byte may be dropped.
  [[maybe_unused]] const ssize_t written = write(signalWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

ExitSignalPipe::ExitSignalPipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  signalWriteFd = writeFd_;
  struct sigaction action{};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume, so no file is left half-written.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kExitSignals); ++i) sigaction(kExitSignals[i], &action, &previousActions[i]);
}

ExitSignalPipe::~ExitSignalPipe() {
  if (readFd_ < 0) return;
  for (std::size_t i = 0; i < std::size(kExitSignals); ++i) sigaction(kExitSignals[i], &previousActions[i], nullptr);
  signalWriteFd = -1;
  close(writeFd_);
  close(readFd_);
}

int ExitSignalPipe::TakePending() {
  int last = 0;
  unsigned char bytes[16];
  for (ssize_t n; (n = read(readFd_, bytes, sizeof(bytes))) > 0 || (n < 0 && errno == EINTR);) {
    if (n > 0) last = bytes[n - 1];
  }
  return last;
}

}  // namespace caldera
