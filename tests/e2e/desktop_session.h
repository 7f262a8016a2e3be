#pragma once
// A private X server (Xvfb) with a real window manager (openbox) for the tests
// that drive the program with the pointer, and the program started on it.
// Commands are built from the tests' own numbers only.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace caldera::testing {

inline bool PollUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// One child process with the test's environment plus changes (a value sets
// the variable, nullptr removes it); killed when it goes.
class ChildProcess {
 public:
  using EnvChanges = std::map<std::string, const char*>;

  // Standard output and standard error go to logPath.
  ChildProcess(const std::vector<std::string>& argv, const EnvChanges& changes, const std::string& logPath) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
      if (value) env[name] = value; else env.erase(name);
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp, args;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = argv;
    for (auto& a : argsCopy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running() {
    if (pid_ <= 0 || exited_) return false;
    return waitpid(pid_, &status_, WNOHANG) == 0 || (exited_ = true, false);
  }
  // The exit code, or -1 when it did not end in time or died from a signal.
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    if (!PollUntil([this] { return !Running(); }, timeout)) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

class DesktopSession {
 public:
  // logPath collects the server's and the window manager's messages.
  explicit DesktopSession(const std::string& logPath) : logPath_(logPath) {
    // Servers started side by side may pick the same display number, and then
    // one of them gives up: start again on another.
    for (int attempt = 0; attempt < 5 && !ready_; ++attempt) ready_ = TryStart();
  }

  bool ready() const { return ready_; }
  const std::string& display() const { return display_; }

  // The output of a command run against this server.
  std::string Capture(const std::string& command) const {
    std::string out;
    if (FILE* pipe = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  bool Run(const std::string& command) const {
    return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
  }

  // The visible windows of a process; with a name, only those titled so.
  std::vector<std::string> VisibleWindows(pid_t pid, const std::string& name = "") const {
    std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid);
    command += name.empty() ? std::string(" --name ''") : " --name '" + name + "'";
    std::istringstream ids(Capture(command));
    std::vector<std::string> found;
    for (std::string id; ids >> id;) found.push_back(id);
    return found;
  }

  struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
  };
  // The window's top-left corner on the screen; {-1, -1} when unknown.
  Point WindowPosition(const std::string& window) const {
    const std::string text = Capture("xdotool getwindowgeometry " + window);
    Point p{-1, -1};
    const auto at = text.find("Position: ");
    if (at != std::string::npos) std::sscanf(text.c_str() + at, "Position: %d,%d", &p.x, &p.y);
    return p;
  }
  void MovePointer(Point p) const { Run("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)); }

 private:
  bool TryStart() {
    wm_.reset();
    server_.reset();
    int fds[2];
    if (pipe(fds) != 0) return false;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"},
        ChildProcess::EnvChanges{}, logPath_);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"},
                                         ChildProcess::EnvChanges{{"DISPLAY", display_.c_str()}}, logPath_);
    // The client list is the last thing the manager puts on the root window
    // at start, once it has taken over the windows already there; a window
    // mapped before that may be missed.
    return PollUntil([this] {
      if (!server_->Running() || !wm_->Running()) return true;
      return Capture("xprop -root _NET_CLIENT_LIST").find("_NET_CLIENT_LIST(WINDOW)") != std::string::npos;
    }) && server_->Running() && wm_->Running();
  }

  std::string logPath_;
  std::string display_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> wm_;
  bool ready_ = false;
};

}  // namespace caldera::testing
