#pragma once
// A private X server (Xvfb) with a real window manager (openbox) for the tests
// that drive the program with the pointer, and the program started on it.
// Commands are built from the tests' own numbers only.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_runner.h"

namespace caldera::testing {

class DesktopSession {
 public:
  // The server's and the window manager's messages go to logPrefix + "xvfb.log"
  // and logPrefix + "openbox.log".
  explicit DesktopSession(const std::string& logPrefix) : logPrefix_(logPrefix) {
    // Servers started side by side may pick the same display number, and then
    // one of them gives up: start again on another.
    for (int attempt = 0; attempt < 5 && !ready_; ++attempt) ready_ = TryStart();
  }

  bool ready() const { return ready_; }
  const std::string& display() const { return display_; }

  // The output of a command run against this server.
  std::string Capture(const std::string& command) const {
    std::string out;
    if (FILE* pipe = popen(("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  bool Run(const std::string& command) const {
    return std::system(("DISPLAY=" + display_ + " timeout 10 " + command + " >/dev/null 2>&1").c_str()) == 0;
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
    server_ = Shell("exec Xvfb -displayfd " + std::to_string(fds[1]) + " -screen 0 1280x1024x24 -nolisten tcp", {},
                    "xvfb.log");
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    wm_ = Shell("exec openbox >/dev/null", {{"DISPLAY", display_.c_str()}}, "openbox.log");
    // The client list is the last thing the manager puts on the root window
    // at start, once it has taken over the windows already there; a window
    // mapped before that may be missed.
    return WaitUntil([this] {
      if (!server_->Running() || !wm_->Running()) return true;
      return Capture("xprop -root _NET_CLIENT_LIST").find("_NET_CLIENT_LIST(WINDOW)") != std::string::npos;
    }) && server_->Running() && wm_->Running();
  }

  // A fixed command line through the shell, which finds the program.
  std::unique_ptr<Program> Shell(const std::string& command, const Program::EnvChanges& changes,
                                 const std::string& log) {
    return std::make_unique<Program>(std::vector<std::string>{"-c", command}, changes, logPrefix_ + log, "/bin/sh");
  }

  std::string logPrefix_;
  std::string display_;
  std::unique_ptr<Program> server_;
  std::unique_ptr<Program> wm_;
  bool ready_ = false;
};

}  // namespace caldera::testing
