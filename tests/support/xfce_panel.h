#pragma once
// xfce4-panel on a test's private desktop and private session bus: one panel
// along the bottom that holds only the status tray (the "systray" plugin: a
// StatusNotifier watcher and host, and an XEmbed tray in one). Its settings
// are a channel file in a folder of its own, which xfconfd reads when the bus
// starts it; the bus is therefore made with environment() too.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/private_display.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/temp_folder.h"

namespace caldera::testing {

class XfcePanel {
 public:
  XfcePanel() { WriteChannel(); }
  ~XfcePanel() { Stop(); }
  XfcePanel(const XfcePanel&) = delete;
  XfcePanel& operator=(const XfcePanel&) = delete;

  static bool Installed() { return std::system("command -v xfce4-panel >/dev/null 2>&1") == 0; }

  // The panel's folders, and no accessibility bus (nothing here reads it).
  std::vector<std::string> environment() const {
    return {"XDG_CONFIG_HOME=" + home_.File("config"), "XDG_CACHE_HOME=" + home_.File("cache"),
            "XDG_DATA_HOME=" + home_.File("data"), "NO_AT_BRIDGE=1", "GDK_BACKEND=x11"};
  }

  // Starts the panel on display and bus, and waits until its tray took the
  // StatusNotifier host's place; its messages go to logPath. 40 s is far
  // beyond any start of the panel on a loaded machine (it takes about one).
  bool Start(const std::string& display, const PrivateSessionBus& bus, const std::string& logPath) {
    std::vector<std::string> args{"env", "DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + bus.address()};
    for (const std::string& e : environment()) args.push_back(e);
    args.insert(args.end(), {"xfce4-panel", "--sm-client-disable", "--disable-wm-check"});
    pid_ = SpawnProgram(args, -1, logPath);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      if (bus.StatusNotifierHostRegistered()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Stop() {
    StopProgram(pid_);
    pid_ = -1;
  }

 private:
  void WriteChannel() const {
    const std::string folder = home_.File("config/xfce4/xfconf/xfce-perchannel-xml");
    std::filesystem::create_directories(folder);
    // configver 2 is Debian 12's panel's own: the panel takes the channel as
    // it is, without offering its first-start dialog. p=8: the bottom edge.
    std::ofstream(folder + "/xfce4-panel.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<channel name=\"xfce4-panel\" version=\"1.0\">\n"
           "  <property name=\"configver\" type=\"int\" value=\"2\"/>\n"
           "  <property name=\"panels\" type=\"array\">\n"
           "    <value type=\"int\" value=\"1\"/>\n"
           "    <property name=\"panel-1\" type=\"empty\">\n"
           "      <property name=\"position\" type=\"string\" value=\"p=8;x=0;y=0\"/>\n"
           "      <property name=\"length\" type=\"uint\" value=\"100\"/>\n"
           "      <property name=\"position-locked\" type=\"bool\" value=\"true\"/>\n"
           "      <property name=\"size\" type=\"uint\" value=\"30\"/>\n"
           "      <property name=\"plugin-ids\" type=\"array\">\n"
           "        <value type=\"int\" value=\"1\"/>\n"
           "      </property>\n"
           "    </property>\n"
           "  </property>\n"
           "  <property name=\"plugins\" type=\"empty\">\n"
           "    <property name=\"plugin-1\" type=\"string\" value=\"systray\"/>\n"
           "  </property>\n"
           "</channel>\n";
  }

  TempFolder home_;
  pid_t pid_ = -1;
};

}  // namespace caldera::testing
