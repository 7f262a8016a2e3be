#pragma once
// Starts the alarm's command: split by the desktop-entry Exec rules, started
// by posix_spawnp without a shell in a process group of its own, its input
// /dev/null and no descriptor of the program but its output and errors; the
// group is ended (SIGTERM, a second later SIGKILL) when it runs longer than
// the time-out. Never started when the program runs as root. A command that
// cannot start (broken quoting, no such program, not executable) gives one
// notice per command text and run. Run from the UI thread; a watcher thread
// per running command reaps it; the destructor ends and reaps them all.
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <thread>

#include "services/alarm_command.h"

namespace caldera {

class AlarmCommandRunnerLinux final : public IAlarmCommandRunner {
 public:
  struct Parts {
    std::function<void(const std::string& text)> notice;  // the one notice of a command that cannot start
    int timeoutMs = 10000;
    bool runsAsRoot = false;
  };
  explicit AlarmCommandRunnerLinux(Parts parts);
  ~AlarmCommandRunnerLinux() override;
  AlarmCommandRunnerLinux(const AlarmCommandRunnerLinux&) = delete;
  AlarmCommandRunnerLinux& operator=(const AlarmCommandRunnerLinux&) = delete;

  void Run(const std::string& command, const AlarmCommandEnvironment& environment) override;

  // Commands started and not yet reaped.
  int running();

 private:
  struct Child {
    pid_t pid = -1;
    std::atomic<bool> done{false};
    std::thread watcher;
  };
  void Refuse(const std::string& command, const std::string& reason);
  void ReapFinished();
  void Watch(Child& child);

  Parts parts_;
  std::atomic<bool> stopping_{false};
  std::list<Child> children_;
  std::set<std::string> refused_;
  bool rootNoted_ = false;
};

}  // namespace caldera
