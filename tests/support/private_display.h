#pragma once
// An X server for one test alone (Xvfb), managed by openbox and, where asked,
// with a tint2 panel holding a system tray, so no other test's window can lie
// over the pictures. Sets DISPLAY for the process while it lives.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace caldera::testing {

inline pid_t SpawnProgram(std::vector<std::string> args, int fdAs3 = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (fdAs3 >= 0) posix_spawn_file_actions_adddup2(&actions, fdAs3, 3);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline void StopProgram(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

class PrivateDisplay {
 public:
  enum class Panel { kNone, kTrayPanel };

  explicit PrivateDisplay(Panel panel = Panel::kNone) {
    // Servers started side by side may pick the same display number, and then
    // one of them gives up: start again on another.
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
      if (attempt > 0) StopAll();
      TryStart(panel);
    }
  }
  ~PrivateDisplay() { StopAll(); }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool ready() const { return ready_; }
  bool trayReady() const { return trayReady_; }
  const std::string& name() const { return name_; }

  // A 30-pixel panel along the bottom: a tray and nothing else, reserving its strut.
  static constexpr int kPanelHeight = 30;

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
  void TryStart(Panel panel) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = SpawnProgram({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (server_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    ::setenv("DISPLAY", name_.c_str(), 1);
    windowManager_ = SpawnProgram({"openbox", "--sm-disable"});
    if (!WaitFor("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'")) return;
    if (panel == Panel::kTrayPanel) {
      tint2Config_ = "/tmp/caldera-tint2-" + std::to_string(::getpid()) + "-" + number + ".conf";
      WriteTint2Config();
      panel_ = SpawnProgram({"tint2", "-c", tint2Config_});
      // The tray host owns the tray selection once it is ready to embed.
      if (!WaitFor("xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 0, 1280, 994'") ||
          !WaitFor("xdotool search --class tint2 >/dev/null 2>&1")) {
        return;
      }
      trayReady_ = true;
    }
    ready_ = true;
  }
  // Polls a shell test built from our own text only; 20 s is far beyond any start.
  static bool WaitFor(const std::string& test) {
    for (int i = 0; i < 200; ++i) {
      if (std::system(test.c_str()) == 0) return true;
      ::usleep(100'000);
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

  pid_t server_ = -1, windowManager_ = -1, panel_ = -1;
  std::string name_, tint2Config_;
  bool ready_ = false, trayReady_ = false;
};

}  // namespace caldera::testing
