#pragma once
// SIGTERM (a session logout), SIGINT and SIGHUP turned into readable bytes on
// a pipe, so that the event loop, not the signal handler, ends the program
// through its normal exit order. One instance at a time; while it lives, the
// first of the signals no longer ends the process by itself, and any later
// one ends it at once (their default action), however the exit is stuck.
namespace caldera {

class ExitSignalPipe {
 public:
  ExitSignalPipe();   // installs the handlers
  ~ExitSignalPipe();  // puts the previous handlers back
  ExitSignalPipe(const ExitSignalPipe&) = delete;
  ExitSignalPipe& operator=(const ExitSignalPipe&) = delete;

  // False when the pipe could not be made; the signals then keep their
  // default action.
  bool installed() const { return readFd_ >= 0; }
  // Readable once a signal has arrived.
  int readFd() const { return readFd_; }
  // Empties the pipe; returns the last signal read, 0 when none was pending.
  int TakePending();

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
};

}  // namespace caldera
