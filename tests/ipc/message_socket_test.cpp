/*
 * Runs ChannelServer and the client calls SendChannelMessage and ChannelAcceptsConnections against
 * each other over real Unix sockets in temporary folders. Where a test needs answers, a
 * ServingThread drives the server while the test thread acts as the client; the others leave the
 * listener unserved on purpose to check time-outs. Further tests cover how Listen treats a path
 * that is already taken or too long, and how each side refuses a peer of another user, which needs
 * root.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>

#include "ipc/channel_client_linux.h"
#include "ipc/message_channel_linux.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::ConnectUnix;
using caldera::testing::ForkStrangerSending;
using caldera::testing::ServingThread;
using caldera::testing::TempFolder;

// Leaves a socket file behind the way a killed process does.
void LeaveStaleSocket(const std::string& path) {
  // Closing a bound Unix socket does not remove its file. As nothing listens behind it any more, a
  // connect to that path is refused.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
}

// Starts a listening server whose handler records the messages, but does not serve it: a test that
// wants replies creates its own ServingThread. dir_ has to stay declared before path_, which is
// built from it, and before server_, so that the folder outlives the server.
class MessageSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Listen(path_));
    server_.SetHandler([this](const ChannelMessage& m) {
      std::lock_guard lock(mutex_);
      received_.push_back(m);
      // Gives the two parameters different weight, so that swapped or lost ones change the reply:
      // wParam 4 and lParam 2 give 42, not 24.
      return m.wParam * 10 + m.lParam;
    });
  }
  // Hands out a copy made under the lock, so a test can inspect it while the handler may still add
  // messages on the serving thread.
  std::vector<ChannelMessage> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

  TempFolder dir_;
  std::string path_ = dir_.File("user_Kestrel_CalderaMonitor.sock");
  ChannelServer server_;
  std::mutex mutex_;
  std::vector<ChannelMessage> received_;
};

TEST_F(MessageSocketTest, DeliversRequestAndReturnsReply) {
  ServingThread serving(server_);
  const ChannelMessage message{WM_COPYDATA_MESSAGE, 4, 2, std::vector<uint8_t>(140, 3)};
  EXPECT_EQ(SendChannelMessage(path_, message, 2s), 42);
  // A reply of 0 is an answer like any other; only nullopt means that none came.
  EXPECT_EQ(SendChannelMessage(path_, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 2s), 0);
  // The handler records a message before it returns the reply value, so once both replies are here
  // both messages are in the list.
  const auto received = Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], message);
  EXPECT_EQ(received[1].number, UM_ACTIVATE_INSTANCE);
}

TEST_F(MessageSocketTest, SocketFileIsPrivate) {
  struct stat info {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // Mask 077 picks the permission bits of group and others; all of them must be off.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(MessageSocketTest, SilentPeerDoesNotHoldUpOthers) {
  ServingThread serving(server_);
  const int idle = ConnectUnix(path_);
  ASSERT_GE(idle, 0);
  const auto half = EncodeRequest({UM_TOGGLE_FLOAT, 0, 0, {}});
  // Ten bytes are less than the 28 of a header, so this connection stays open and unfinished while
  // the next client gets its answer, 1 * 10 + 1 = 11.
  ASSERT_EQ(send(idle, half.data(), 10, MSG_NOSIGNAL), 10);
  EXPECT_EQ(SendChannelMessage(path_, {UM_QUERY_FLOAT_SHOWN, 1, 1, {}}, 2s), 11);
  close(idle);
}

TEST_F(MessageSocketTest, MalformedRequestGetsNoReply) {
  ServingThread serving(server_);
  const int fd = ConnectUnix(path_);
  ASSERT_GE(fd, 0);
  // Exactly one header's worth of bytes, so the server has enough to judge the request and no
  // reason to wait for more.
  const std::vector<uint8_t> junk(kRequestHeaderSize, 0xEE);
  ASSERT_EQ(send(fd, junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(junk.size()));
  uint8_t byte = 0;
  EXPECT_EQ(recv(fd, &byte, 1, 0), 0);  // closed without an answer
  close(fd);
  EXPECT_TRUE(Received().empty());
}

TEST_F(MessageSocketTest, ClientGivesUpWhenNoReplyComes) {
  // Nobody serves the accepted connection.
  const auto start = std::chrono::steady_clock::now();
  // The kernel completes the connect through the listen backlog even though nothing calls accept,
  // so it is the wait for the reply that runs out after 200 ms. The 5 s bound below only leaves
  // room for a slow machine.
  EXPECT_EQ(SendChannelMessage(path_, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 200ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(MessageSocketListen, ClosingServerRemovesSocketFile) {
  TempFolder dir;
  const std::string path = dir.File("closing.sock");
  {
    ChannelServer server;
    ASSERT_TRUE(server.Listen(path));
    EXPECT_TRUE(ChannelAcceptsConnections(path));
  }
  // The server's destructor has run by now and must have removed the file, not just closed the
  // socket.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(SendChannelMessage(path, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 200ms), std::nullopt);
  EXPECT_FALSE(ChannelAcceptsConnections(path));
}

TEST(MessageSocketListen, ReplacesStaleSocketButNoOtherFile) {
  TempFolder dir;
  const std::string stale = dir.File("stale.sock");
  LeaveStaleSocket(stale);
  EXPECT_FALSE(ChannelAcceptsConnections(stale));
  ChannelServer server;
  ASSERT_TRUE(server.Listen(stale));
  EXPECT_TRUE(ChannelAcceptsConnections(stale));

  const std::string plain = dir.File("plain.sock");
  std::ofstream(plain) << "keep";
  // A regular file in the way must make Listen fail, with its content left as it was; only a
  // leftover socket may be replaced.
  ChannelServer refused;
  EXPECT_FALSE(refused.Listen(plain));
  std::ifstream in(plain);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

TEST(MessageSocketListen, RefusesPathTooLongForASocket) {
  ChannelServer server;
  // A socket address on Linux has room for 108 bytes of path; this one has 205 characters.
  EXPECT_FALSE(server.Listen("/tmp/" + std::string(200, 'x')));
}

// A program that hangs with its socket open: it never accepts, and its
// backlog is full. Every client call gives up at its time-out.
struct HungListenerCall {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  bool (*call)(const std::string& path);  // true when the call reported success
};

void PrintTo(const HungListenerCall& c, std::ostream* os) { *os << c.name; }

class HungListenerTest : public ::testing::TestWithParam<HungListenerCall> {};

TEST_P(HungListenerTest, CallGivesUpInTime) {
  TempFolder dir;
  const std::string path = dir.File("hung.sock");
  caldera::testing::FullBacklogListener hung(path);
  ASSERT_TRUE(hung.full());
  const auto start = std::chrono::steady_clock::now();
  // Two results in one: an empty optional means that the call did not come back within the 20 s
  // bound, otherwise it holds what the call reported. A blocking connect to a Unix socket waits
  // while the backlog is full, so a client that limits only its wait for the reply would hang
  // here.
  const auto succeeded =
      caldera::testing::RunBounded([&] { return GetParam().call(path); }, 20s, [&] { hung.Close(); });
  ASSERT_TRUE(succeeded) << "the call blocked on the full backlog";
  EXPECT_FALSE(*succeeded);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// Send and Probe ask for 300 ms. ProbeWithItsDefault passes no limit, so the built-in one is also
// held to the 10 s bound of the test.
INSTANTIATE_TEST_SUITE_P(
    Calls, HungListenerTest,
    ::testing::Values(
        HungListenerCall{"Send",
                         [](const std::string& path) {
                           return SendChannelMessage(path, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 300ms).has_value();
                         }},
        HungListenerCall{"Probe", [](const std::string& path) { return ChannelAcceptsConnections(path, 300ms); }},
        HungListenerCall{"ProbeWithItsDefault",
                         [](const std::string& path) { return ChannelAcceptsConnections(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A listener that has room in its backlog but never accepts still takes the
// connection: the probe says yes, a request times out waiting for its reply.
TEST(MessageSocketHung, ListenerThatNeverAcceptsTimesOutTheReply) {
  TempFolder dir;
  const std::string path = dir.File("slow.sock");
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Nothing is ever accepted, so the connections of the probe and of the request both stay queued;
  // a backlog of 8 has room for them.
  ASSERT_EQ(listen(listener, 8), 0);
  EXPECT_TRUE(ChannelAcceptsConnections(path, 300ms));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendChannelMessage(path, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 300ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  close(listener);
}

// A peer running as another user is dropped before its request is read.
TEST(MessageSocketPeer, RejectsOtherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  TempFolder dir;
  // The other user must be able to pass through the folder, or the file system would refuse it
  // before the server's own check came into play.
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.File("peer.sock");
  ChannelServer server;
  ASSERT_TRUE(server.Listen(path));
  chmod(path.c_str(), 0777);  // let the other user reach the socket: the uid check must still refuse
  // Atomic because the handler runs on the serving thread while the test reads the count.
  std::atomic<int> handled{0};
  server.SetHandler([&](const ChannelMessage&) {
    ++handled;
    return 1;
  });
  ServingThread serving(server);

  // Everything the child needs is made before fork: another thread is running.
  const auto request = EncodeRequest({UM_ACTIVATE_INSTANCE, 0, 0, {}});
  // In the child of a threaded process only the forking thread exists, so a lock that another
  // thread held, such as the allocator's, would never be released. That is why the encoded request
  // is passed in ready-made.
  const pid_t child = ForkStrangerSending(path, request);
  ASSERT_GE(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code below has a meaning only if the child ended normally and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user got a reply or could not try";
  EXPECT_EQ(handled.load(), 0);
}

// The client refuses a server that runs as another user.
TEST(MessageSocketPeer, ClientRefusesServerOfOtherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a server as another user";
  TempFolder dir;
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.File("foreign.sock");
  // The child writes one byte into this pipe once it listens, so the parent does not try to
  // connect before the socket exists.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: after setuid has given up root, the process may no longer change its
    // group. The child leaves by _exit, which skips the destructors and exit handlers it inherited
    // from the test process.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0) _exit(4);
    chmod(path.c_str(), 0777);
    const char ok = 1;
    if (write(ready[1], &ok, 1) != 1) _exit(5);
    // Keeps the listener alive while the parent tests it; if the child ended, the refusals would
    // only show a dead socket. The parent normally kills it earlier.
    sleep(5);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  // The control for the two checks below: a raw connect gets through, so their failure comes from
  // the client's look at who runs the server.
  const int raw = ConnectUnix(path);
  EXPECT_GE(raw, 0) << "the socket itself is reachable";
  if (raw >= 0) close(raw);
  EXPECT_FALSE(ChannelAcceptsConnections(path));
  EXPECT_EQ(SendChannelMessage(path, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 500ms), std::nullopt);
  kill(child, SIGKILL);
  // Collects the killed child so that it does not remain as a zombie.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace caldera
