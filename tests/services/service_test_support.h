#pragma once
// Real parts for the service tests: child programs started with their own
// environment, a private PulseAudio server with a null sink and a recorder
// on its monitor (tests/support/private_sound_server.h), a private session
// bus, and one QGuiApplication per process.
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/private_sound_server.h"
#include "tests/support/temp_folder.h"

namespace caldera::testing {

// A dbus-daemon of our own, made the session bus of this process. Must come
// before the first use of the session bus.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    if (!ProgramInstalled("dbus-daemon")) return;
    const std::string address = "unix:path=" + dir_.File("bus");
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address});
    struct stat st {};
    for (int i = 0; i < 500 && stat(dir_.File("bus").c_str(), &st) != 0; ++i) usleep(10000);
    if (stat(dir_.File("bus").c_str(), &st) == 0) {
      address_ = address;
      setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
  }
  const std::string& address() const { return address_; }

 private:
  TempFolder dir_;
  std::string address_;
  std::unique_ptr<ChildProcess> daemon_;
};

// An X server of this test process's own, so that tests running side by side
// do not share one clipboard. Sets DISPLAY; must come before Qt starts.
class PrivateXServer {
 public:
  PrivateXServer() {
    if (!ProgramInstalled("Xvfb")) return;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) {
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
    }
  }
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  std::unique_ptr<ChildProcess> server_;
};

// The process's X server, sound server and session bus, started before Qt
// so that Qt finds them, and its one QGuiApplication (offscreen when no X
// server could be started).
struct ServiceTestEnvironment {
  std::unique_ptr<PrivateXServer> x = std::make_unique<PrivateXServer>();
  std::unique_ptr<PrivateSoundServer> sound = std::make_unique<PrivateSoundServer>();
  std::unique_ptr<PrivateSessionBus> bus = std::make_unique<PrivateSessionBus>();
  QGuiApplication* app = nullptr;

  // The application lives to the end of the process; the servers are ended at exit.
  static ServiceTestEnvironment& Get() {
    static ServiceTestEnvironment* environment = [] {
      auto* e = new ServiceTestEnvironment;
      std::atexit([] {
        Get().sound.reset();
        Get().bus.reset();
        Get().x.reset();
      });
      if (e->x->display().empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "caldera_tests_services";
      static char* argv[] = {name, nullptr};
      e->app = new QGuiApplication(argc, argv);
      return e;
    }();
    return *environment;
  }
};

}  // namespace caldera::testing
