// A logon starts its programs in no fixed order: the real program started
// with "/tray" and the floating strip off, on a private desktop whose tray
// comes up only later, keeps running and puts its icon into the tray once it
// is there; the stored tray choice is left as it was. Both tray protocols:
// tint2's XEmbed tray, a StatusNotifier watcher on a private session bus, and
// xfce4-panel's status tray, which is both.
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/single_instance_linux.h"
#include "ipc/channel_client_linux.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_tray_icon.h"
#include "tests/support/xfce_panel.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using caldera::testing::EmbeddedTrayIcon;
using caldera::testing::OwnDesktopEnv;
using caldera::testing::PrivateDisplay;
using caldera::testing::PrivateSessionBus;
using caldera::testing::Program;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using caldera::testing::XfcePanel;
using namespace std::chrono_literals;

std::string ReadText(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

class TrayHostLaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ready()) GTEST_SKIP() << "no private X server with openbox";
    ::chmod(runtime_.path().c_str(), 0700);
    fs::copy_file(CALDERA_BINARY, program_.File("caldera"));
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    fs::copy(std::string(CALDERA_FIXTURES) + "/identity/desktop-i7-4c8t", sysroot_.path(), options);
    // No graphics reading on the recorded machine: the graphics tip counts as
    // seen, so no dialog comes up.
    fs::create_directories(home_.File("caldera"));
    std::ofstream(home_.File("caldera/registry.ini"))
        << "[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n";
    fs::create_directories(program_.File("config"));
    std::ofstream(SettingsPath()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>\n"
                                     "<Set FloatWindow=\"false\" TaskWindow=\"true\"/>\n</Caldera>\n";
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "--- stderr:\n%s\n", ReadText(runtime_.File("stderr")).c_str());
  }

  std::string SettingsPath() const { return program_.File("config/caldera.xml"); }
  std::unique_ptr<Program> StartInTray(const char* busAddress = "unix:path=/nonexistent/x") {
    Program::EnvChanges env = OwnDesktopEnv(display_.display(), runtime_, home_, sysroot_.path().c_str());
    env["DBUS_SESSION_BUS_ADDRESS"] = busAddress;
    return std::make_unique<Program>(std::vector<std::string>{"/tray"}, env, runtime_.File("stderr"),
                                     program_.File("caldera"));
  }
  bool Answers() const {
    const std::string socket = InstancePathsFor(runtime_.path(), CurrentUserName(), kInstanceNameSuffix).socketPath;
    return SendChannelMessage(socket, {4242, 0, 0, {}}, std::chrono::seconds(2)) == 0;
  }

  // Starts the program and holds it five seconds with no tray: it must keep running.
  void StartAndWaitWithoutTray(std::unique_ptr<Program>& program, const char* busAddress) {
    program = StartInTray(busAddress);
    ASSERT_TRUE(WaitUntil([&] { return Answers() || !program->Running(); }, 30s));
    ASSERT_TRUE(program->Running()) << "the program ended while waiting for a tray";
    EXPECT_FALSE(WaitUntil([&] { return !program->Running(); }, 5s)) << "the program ended while waiting for a tray";
  }

  PrivateDisplay display_;
  TempFolder runtime_, home_, program_, sysroot_;
};

TEST_F(TrayHostLaterTest, TheIconAppearsWhenTheTrayComesUpAfterTheProgram) {
  std::unique_ptr<Program> program;
  StartAndWaitWithoutTray(program, "unix:path=/nonexistent/x");
  if (HasFatalFailure()) return;

  ASSERT_TRUE(display_.StartTrayPanel()) << "tint2 did not come up";
  xcb_connection_t* x11 = xcb_connect(display_.display().c_str(), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return EmbeddedTrayIcon(x11).has_value(); }, 20s))
      << "no icon was embedded in the tray that came up later";
  xcb_disconnect(x11);
  EXPECT_TRUE(program->Running());

  program->Kill(SIGTERM);
  const std::string file = ReadText(SettingsPath());
  EXPECT_NE(file.find("TaskWindow=\"true\""), std::string::npos) << file;
  EXPECT_NE(file.find("FloatWindow=\"false\""), std::string::npos) << file;
  caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
}

// A tray that speaks StatusNotifier only and comes up after the program: the
// program's item registers with its watcher.
TEST_F(TrayHostLaterTest, TheItemRegistersWhenAStatusNotifierWatcherComesUpLater) {
  PrivateSessionBus bus;
  if (!bus.ready()) GTEST_SKIP() << "no dbus-daemon for a private session bus";
  std::unique_ptr<Program> program;
  StartAndWaitWithoutTray(program, bus.address().c_str());
  if (HasFatalFailure()) return;

  const std::string registered = runtime_.File("registered");
  const pid_t watcher = caldera::testing::SpawnProgram(
      {"env", "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
       std::string(CALDERA_BUILD_DIR) + "/tests/support/fake_sni_watcher/caldera_fake_sni_watcher", registered});
  ASSERT_GT(watcher, 0);
  // Qt registers the item by its connection's bus name.
  EXPECT_TRUE(WaitUntil([&] { return ReadText(registered).find('\n') != std::string::npos; }, 20s))
      << "no item registered with the watcher that came up later: '" << ReadText(registered) << "'";
  EXPECT_TRUE(program->Running());
  program->Kill(SIGTERM);
  caldera::testing::StopProgram(watcher);
  caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
}

// xfce4-panel's status tray is a StatusNotifier host and an XEmbed tray at
// once. On the panel's bus the program may take either, whichever the panel
// put up first; without a session bus it can only be embedded.
struct XfceCase {
  const char* name;
  bool programOnPanelBus;
  friend void PrintTo(const XfceCase& c, std::ostream* out) { *out << c.name; }
};

class XfcePanelLaterTest : public TrayHostLaterTest, public ::testing::WithParamInterface<XfceCase> {};

TEST_P(XfcePanelLaterTest, TheIconAppearsWhenXfcePanelComesUpAfterTheProgram) {
  if (!XfcePanel::Installed()) GTEST_SKIP() << "no xfce4-panel";
  XfcePanel panel;
  PrivateSessionBus bus(panel.environment());
  if (!bus.ready()) GTEST_SKIP() << "no dbus-daemon for a private session bus";
  std::unique_ptr<Program> program;
  StartAndWaitWithoutTray(program, GetParam().programOnPanelBus ? bus.address().c_str() : "unix:path=/nonexistent/x");
  if (HasFatalFailure()) return;

  ASSERT_TRUE(panel.Start(display_.display(), bus, runtime_.File("xfce4-panel.log")))
      << "xfce4-panel's tray did not come up:\n"
      << ReadText(runtime_.File("xfce4-panel.log"));
  xcb_connection_t* x11 = xcb_connect(display_.display().c_str(), nullptr);
  const auto embedded = [&] { return caldera::testing::PanelHoldsWindowOf(x11, "Xfce4-panel", program->pid()); };
  const auto registered = [&] { return bus.HoldsItemOf(program->pid()); };
  const bool shown = WaitUntil([&] { return embedded() || (GetParam().programOnPanelBus && registered()); }, 30s);
  xcb_disconnect(x11);
  EXPECT_TRUE(shown) << "the panel that came up later shows no icon of the program; items it holds: "
                     << ::testing::PrintToString(bus.RegisteredStatusNotifierItems()) << "\n"
                     << ReadText(runtime_.File("xfce4-panel.log"));
  EXPECT_TRUE(program->Running());

  program->Kill(SIGTERM);
  panel.Stop();
  const std::string file = ReadText(SettingsPath());
  EXPECT_NE(file.find("TaskWindow=\"true\""), std::string::npos) << file;
  EXPECT_NE(file.find("FloatWindow=\"false\""), std::string::npos) << file;
  caldera::testing::ExpectNoSanitizerReport(runtime_.File("stderr"));
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, XfcePanelLaterTest,
                         ::testing::Values(XfceCase{"OnThePanelsBus", true}, XfceCase{"WithoutASessionBus", false}),
                         [](const ::testing::TestParamInfo<XfceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
