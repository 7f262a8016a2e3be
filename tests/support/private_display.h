#pragma once
// An X server for one test alone (Xvfb), managed by openbox and, where asked,
// with a tint2 panel holding a system tray, so no other test's window can lie
// over the pictures or take the pointer. Sets DISPLAY for the process while
// it lives; the children a test starts get it through their environment.
// Every command it runs is built from the tests' own numbers and words, and
// is bounded, so a server that stops answering fails a test, not hangs it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace caldera::testing {

// Starts a program found on PATH with fd 3 as given; its output goes to
// logPath, or nowhere. Only fds 0-3 reach it, so it cannot hold a pipe of
// the test run (ctest waits for those) open after the test.
inline pid_t SpawnProgram(std::vector<std::string> args, int fdAs3 = -1, const std::string& logPath = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const char* log = logPath.empty() ? "/dev/null" : logPath.c_str();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (fdAs3 >= 0) posix_spawn_file_actions_adddup2(&actions, fdAs3, 3);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// SIGTERM, and SIGKILL for one that has not ended within two seconds.
inline void StopProgram(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

class PrivateDisplay {
 public:
  enum class Panel { kNone, kTrayPanel };

  // logPrefix: where the server's, the window manager's and the panel's
  // messages go (logPrefix + "xvfb.log", …); empty: nowhere.
  explicit PrivateDisplay(Panel panel = Panel::kNone, std::string logPrefix = {}) : logPrefix_(std::move(logPrefix)) {
    // Servers started side by side may pick the same display number, and then
    // one of them gives up: start again on another.
    for (int attempt = 0; attempt < 5 && !ready_; ++attempt) {
      if (attempt > 0) StopAll();
      TryStart(panel);
    }
  }
  ~PrivateDisplay() { StopAll(); }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool ready() const { return ready_; }
  bool trayReady() const { return trayReady_; }

  // Starts the tint2 tray now, on a desktop that came up without one, as a
  // session does that starts the panel after other programs. Answers whether
  // the tray came up.
  bool StartTrayPanel() {
    if (!ready_ || panel_ > 0) return trayReady_;
    trayReady_ = TryStartPanel();
    return trayReady_;
  }
  const std::string& display() const { return name_; }

  // A 30-pixel panel along the bottom: a tray and nothing else, reserving its strut.
  static constexpr int kPanelHeight = 30;

  // The output of a command run against this server.
  std::string Capture(const std::string& command) const {
    std::string out;
    if (FILE* pipe = popen(("DISPLAY=" + name_ + " timeout 10 " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  bool Run(const std::string& command) const {
    return std::system(("DISPLAY=" + name_ + " timeout 10 " + command + " >/dev/null 2>&1").c_str()) == 0;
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
  void StopAll() {
    StopProgram(panel_);
    StopProgram(windowManager_);
    StopProgram(server_);
    panel_ = windowManager_ = server_ = -1;
    if (!tint2Config_.empty()) std::remove(tint2Config_.c_str());
    tint2Config_.clear();
    name_.clear();
    trayReady_ = false;
  }
  std::string LogPath(const char* name) const { return logPrefix_.empty() ? std::string() : logPrefix_ + name; }
  void TryStart(Panel panel) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    server_ = SpawnProgram({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1],
                           LogPath("xvfb.log"));
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (server_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    ::setenv("DISPLAY", name_.c_str(), 1);
    windowManager_ = SpawnProgram({"openbox", "--sm-disable"}, -1, LogPath("openbox.log"));
    // The client list is the last thing the manager puts on the root window
    // at start, once it has taken over the windows already there; a window
    // mapped before that may be missed.
    if (!WaitFor("xprop -root _NET_CLIENT_LIST | grep -q '_NET_CLIENT_LIST(WINDOW)'")) return;
    if (panel == Panel::kTrayPanel) {
      if (!TryStartPanel()) return;
      trayReady_ = true;
    }
    ready_ = true;
  }
  bool TryStartPanel() {
    tint2Config_ = "/tmp/caldera-tint2-" + std::to_string(::getpid()) + "-" + name_.substr(1) + ".conf";
    WriteTint2Config();
    panel_ = SpawnProgram({"tint2", "-c", tint2Config_}, -1, LogPath("tint2.log"));
    // The tray host owns the tray selection once it is ready to embed.
    return WaitFor("xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1280, 994'") &&
           WaitFor("xdotool search --class tint2");
  }
  // Polls a test against this server; 20 s is far beyond any start.
  bool WaitFor(const std::string& test) {
    for (int i = 0; i < 200; ++i) {
      if (Run("sh -c \"" + test + "\"")) return true;
      if (server_ > 0 && ::waitpid(server_, nullptr, WNOHANG) != 0) {
        server_ = -1;  // it gave up (its display number was taken): try another
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void WriteTint2Config() const {
    std::ofstream(tint2Config_) << "panel_items = S\n"
                                   "panel_position = bottom center horizontal\n"
                                   "panel_size = 100% 30\n"
                                   "strut_policy = follow_size\n"
                                   "panel_layer = top\n"
                                   "systray_padding = 2 2 4\n"
                                   "systray_icon_size = 22\n";
  }

  std::string logPrefix_;
  pid_t server_ = -1, windowManager_ = -1, panel_ = -1;
  std::string name_, tint2Config_;
  bool ready_ = false, trayReady_ = false;
};

}  // namespace caldera::testing
