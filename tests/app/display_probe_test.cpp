/*
 * Runs DisplayProbe against real Unix sockets in temporary folders, so its answer depends on
 * whether something listens there. UnixListener plays a compositor that is running or one that has
 * gone, and RuntimeFolder holds both kinds for the whole table. Each row supplies its own
 * environment values and the expected status. A separate test fills a listener's queue to show
 * that the probe still answers.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/display_probe_linux.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using caldera::testing::TempFolder;

// A Unix socket at path: listening (a running compositor) or only bound and
// closed again (one that is gone and left its socket behind).
class UnixListener {
 public:
  // Binding creates the socket file, and closing the descriptor does not remove it. A listener
  // that is only bound therefore leaves a path where connecting is refused.
  UnixListener(const std::string& path, bool listening, int backlog = 4) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is held back so that the zeroed address still ends the path with a zero byte.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
    if (listening) EXPECT_EQ(listen(fd_, backlog), 0);
    else Close();
  }
  ~UnixListener() { Close(); }
  // Resetting fd_ lets this run twice, as it does for a socket that is only bound: once from the
  // constructor and once from the destructor.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// One runtime folder for every row: compositors "live" and "wayland-0", and
// the leftover socket of "gone".
struct RuntimeFolder {
  // Declared first because the listeners need the folder when they bind; they are also destroyed
  // before it.
  TempFolder dir;
  UnixListener live{dir.File("live"), true};
  UnixListener defaultName{dir.File("wayland-0"), true};
  UnixListener gone{dir.File("gone"), false};
};

// Built on first use, inside a running test, so a failed bind is reported there; the rows then
// share it.
RuntimeFolder& Runtime() {
  static RuntimeFolder folder;
  return folder;
}

struct ProbeCase {
  const char* name;
  // In the three settings a null pointer means the variable is not set, while "" means it is set
  // but empty.
  const char* display;
  const char* wayland;  // "$DIR/" stands for the runtime folder
  const char* platform;
  bool runtimeDirSet;
  DisplayStatus want;
  // Compared only for kUnreachable. In the xcb rows without a display the empty text is itself the
  // expected answer.
  const char* wantUnreachable = "";
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class DisplayProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DisplayProbeTest, DecidesWhetherWindowsCanOpen) {
  const ProbeCase& c = GetParam();
  std::string wayland = c.wayland ? c.wayland : "";
  // "$DIR/" is five characters, so "$DIR/live" leaves "live". The folder's path is not known while
  // the table is being written out.
  if (wayland.starts_with("$DIR/")) wayland = Runtime().dir.File(wayland.substr(5));
  DisplayProbe probe;
  const DisplayEnvironment environment{c.display, c.wayland ? wayland.c_str() : nullptr, c.platform,
                                       c.runtimeDirSet ? Runtime().dir.path().c_str() : nullptr};
  EXPECT_EQ(probe.Probe(environment), c.want);
  if (c.want == DisplayStatus::kUnreachable) {
    EXPECT_EQ(probe.unreachableDisplay(), c.wantUnreachable);
  }
}

// The rows that expect ":987" to be unreachable need a machine with no X server at that number.
// With no platform chosen, X is tried after a gone Wayland socket and is the one reported; with
// "wayland" chosen, the Wayland name is.
INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayProbeTest,
    ::testing::Values(
        ProbeCase{"NothingSet", nullptr, nullptr, nullptr, true, DisplayStatus::kNone},
        ProbeCase{"EmptyCountsAsUnset", "", "", "", true, DisplayStatus::kNone},
        ProbeCase{"WaylandAnswers", nullptr, "live", nullptr, true, DisplayStatus::kAvailable},
        ProbeCase{"WaylandByPath", nullptr, "$DIR/live", nullptr, false, DisplayStatus::kAvailable},
        ProbeCase{"WaylandGone", nullptr, "gone", nullptr, true, DisplayStatus::kUnreachable, "gone"},
        ProbeCase{"WaylandNeverStarted", nullptr, "missing", nullptr, true, DisplayStatus::kUnreachable, "missing"},
        ProbeCase{"WaylandWithoutRuntimeFolder", nullptr, "live", nullptr, false, DisplayStatus::kUnreachable, "live"},
        ProbeCase{"GoneWaylandFallsBackToX", ":987", "gone", nullptr, true, DisplayStatus::kUnreachable, ":987"},
        ProbeCase{"ChosenPlatformIsLeftToQt", nullptr, nullptr, "offscreen", true, DisplayStatus::kAvailable},
        ProbeCase{"XcbChosenWithoutDisplay", nullptr, "live", "xcb", true, DisplayStatus::kUnreachable},
        ProbeCase{"XcbWithOptionsWithoutDisplay", nullptr, nullptr, "xcb:nomitshm", true, DisplayStatus::kUnreachable},
        ProbeCase{"WaylandChosenTriesWaylandZero", nullptr, nullptr, "wayland", true, DisplayStatus::kAvailable},
        ProbeCase{"WaylandChosenButGone", ":987", "gone", "wayland", true, DisplayStatus::kUnreachable, "gone"},
        ProbeCase{"NoServerAtDisplay", ":987", nullptr, nullptr, true, DisplayStatus::kUnreachable, ":987"}),
    [](const auto& info) { return std::string(info.param.name); });

// A compositor whose backlog is full and that never accepts still counts as
// there, and the probe does not wait for it.
TEST(DisplayProbeWaylandTest, ListenerThatNeverAcceptsDoesNotHang) {
  TempFolder dir;
  UnixListener busy(dir.File("busy"), true, 0);
  std::vector<int> clients;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  dir.File("busy").copy(address.sun_path, sizeof(address.sun_path) - 1);
  // Non-blocking sockets make connect fail at once when the queue is full, which ends the loop.
  // Each descriptor is stored before connecting, so the one that failed is closed at the end too.
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    clients.push_back(fd);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) break;
  }
  DisplayProbe probe;
  EXPECT_EQ(probe.Probe({nullptr, "busy", nullptr, dir.path().c_str()}), DisplayStatus::kAvailable);
  for (const int fd : clients) close(fd);
}

}  // namespace
}  // namespace caldera
