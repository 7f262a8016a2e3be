#include "main/exit_signals_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iterator>

namespace caldera {
namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previousActions[std::size(kExitSignals)];

// The handler may only touch these and call async-signal-safe functions.
volatile sig_atomic_t signalWriteFd = -1;
volatile sig_atomic_t firstSignal = 0;
timespec firstSignalAt{};

// A signal sent to the process and to its group (timeout(1), a session
// manager) arrives twice within microseconds; that is one request.
constexpr long kSameRequestNanoseconds = 100'000'000;

bool RepeatsTheFirstRequest(int signal, const timespec& now) {
  const long long elapsed =
      (now.tv_sec - firstSignalAt.tv_sec) * 1'000'000'000LL + (now.tv_nsec - firstSignalAt.tv_nsec);
  return signal == firstSignal && elapsed < kSameRequestNanoseconds;
}

void OnExitSignal(int signal) {
  const int savedErrno = errno;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (firstSignal == 0) {
    firstSignal = signal;
    firstSignalAt = now;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a pending exit; the byte may be dropped.
    [[maybe_unused]] const ssize_t written = write(signalWriteFd, &byte, 1);
  } else if (!RepeatsTheFirstRequest(signal, now)) {
    // The exit has begun and is asked for again: the signal's own action
    // ends the process at once, so no hang in the exit path can outlive a
    // logout. The signal is blocked while this runs and strikes on return.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

ExitSignalPipe::ExitSignalPipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  signalWriteFd = writeFd_;
  firstSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  // One exit signal at a time: the handler's state is not shared mid-way.
  sigemptyset(&action.sa_mask);
  for (const int exitSignal : kExitSignals) sigaddset(&action.sa_mask, exitSignal);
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
