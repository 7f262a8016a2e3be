#pragma once
// A session bus of one test's own (dbus-daemon), for the programs the test
// starts: each gets the address through DBUS_SESSION_BUS_ADDRESS. The
// services the bus starts on demand (xfconfd for a panel, say) run with the
// settings given here, so they read the test's own folders, not the user's.
// Questions to the bus go through dbus-send, bounded, so a bus that stops
// answering fails a test, not hangs it. Ended with the object.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/private_display.h"

namespace caldera::testing {

class PrivateSessionBus {
 public:
  // serviceEnvironment: NAME=value settings for the services it starts.
  explicit PrivateSessionBus(const std::vector<std::string>& serviceEnvironment = {}) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> args{"env"};
    args.insert(args.end(), serviceEnvironment.begin(), serviceEnvironment.end());
    args.insert(args.end(), {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"});
    pid_ = SpawnProgram(args, fds[1]);
    ::close(fds[1]);
    char c = 0;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(fds[0]);
    // The address is quoted for the shell below; one it could not hold is no bus.
    if (address_.find('\'') != std::string::npos) address_.clear();
  }
  ~PrivateSessionBus() { StopProgram(pid_); }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool ready() const { return pid_ > 0 && !address_.empty(); }
  const std::string& address() const { return address_; }

  // dbus-send's printed reply to a method call; empty when none came.
  // arguments: dbus-send's typed form ("string:org.kde.StatusNotifierWatcher").
  std::string Call(const std::string& destination, const std::string& path, const std::string& method,
                   const std::vector<std::string>& arguments = {}) const {
    if (!ready()) return {};
    std::string command =
        "timeout 10 dbus-send --bus='" + address_ + "' --print-reply --dest=" + destination + " " + path + " " + method;
    for (const std::string& a : arguments) command += " '" + a + "'";
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }

  // The process behind a connection's bus name; -1 when the bus does not know it.
  pid_t ProcessOf(const std::string& busName) const {
    const std::string reply =
        Call("org.freedesktop.DBus", "/", "org.freedesktop.DBus.GetConnectionUnixProcessID", {"string:" + busName});
    const auto at = reply.find("uint32 ");
    return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + 7);
  }

  // The StatusNotifier watcher on this bus, as a tray item sees it: whether a
  // host (a tray that shows the items) is registered, and the items it holds
  // ("<bus name>/<object path>" or a bare bus name each).
  bool StatusNotifierHostRegistered() const {
    return WatcherProperty("IsStatusNotifierHostRegistered").find("boolean true") != std::string::npos;
  }
  std::vector<std::string> RegisteredStatusNotifierItems() const {
    const std::string reply = WatcherProperty("RegisteredStatusNotifierItems");
    std::vector<std::string> items;
    for (auto at = reply.find("string \""); at != std::string::npos; at = reply.find("string \"", at)) {
      at += 8;
      const auto end = reply.find('"', at);
      if (end == std::string::npos) break;
      items.push_back(reply.substr(at, end - at));
      at = end;
    }
    return items;
  }
  // Whether an item registered with the watcher belongs to the process pid.
  bool HoldsItemOf(pid_t pid) const {
    for (const std::string& item : RegisteredStatusNotifierItems()) {
      if (ProcessOf(item.substr(0, item.find('/'))) == pid) return true;
    }
    return false;
  }

 private:
  std::string WatcherProperty(const char* name) const {
    return Call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                {"string:org.kde.StatusNotifierWatcher", std::string("string:") + name});
  }

  std::string address_;
  pid_t pid_ = -1;
};

}  // namespace caldera::testing
