// Bursts and floods of local connections against the server, alone and
// driven by the Qt event loop as in the program.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ipc/channel_client_linux.h"
#include "ipc/message_channel_linux.h"
#include "ipc/message_channel_qt.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::ConnectionFlood;
using caldera::testing::ConnectNonBlocking;
using caldera::testing::QtWarnings;
using caldera::testing::RunEventsUntil;
using caldera::testing::ServingThread;
using caldera::testing::TempFolder;

constexpr uint32_t kEcho = 4242;  // the handlers below answer with wParam

std::vector<uint8_t> Request(int64_t wParam, std::size_t payloadSize = 0) {
  return EncodeRequest({kEcho, wParam, 0, std::vector<uint8_t>(payloadSize, 7)});
}

void SendAll(int fd, std::span<const uint8_t> bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// The reply the server sent on fd; nullopt when it closed the connection
// without one or nothing came within limit.
std::optional<int64_t> AwaitReply(int fd, std::chrono::milliseconds limit) {
  std::vector<uint8_t> reply(kReplySize);
  std::size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (done < reply.size()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0))) <= 0) {
      return std::nullopt;
    }
    const ssize_t n = recv(fd, reply.data() + done, reply.size() - done, MSG_DONTWAIT);
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return DecodeReply(reply);
}

// True when the server has closed fd's connection without sending anything.
bool ClosedSilently(int fd) {
  uint8_t byte = 0;
  const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// Connections that send nothing, queued in the listener's backlog.
std::vector<int> QueueSilentConnections(const std::string& path, std::size_t count) {
  std::vector<int> fds;
  for (std::size_t i = 0; i < count; ++i) {
    const int fd = ConnectNonBlocking(path);
    if (fd < 0) break;
    fds.push_back(fd);
  }
  return fds;
}

void CloseAll(const std::vector<int>& fds) {
  for (const int fd : fds) close(fd);
}

// However long the backlog, one call takes one batch, so the event loop gets
// back to its timers and windows in between.
TEST(ChannelServerAccept, TakesOneBatchPerCall) {
  TempFolder dir;
  const std::string path = dir.File("batch.sock");
  ChannelServer server({.acceptBatch = 4});
  ASSERT_TRUE(server.Listen(path));
  const std::vector<int> queued = QueueSilentConnections(path, 10);
  ASSERT_EQ(queued.size(), 10u);
  EXPECT_EQ(server.AcceptPending().size(), 4u);
  EXPECT_EQ(server.AcceptPending().size(), 4u);
  EXPECT_EQ(server.AcceptPending().size(), 2u);
  EXPECT_EQ(server.openConnections(), 10u);
  CloseAll(queued);
}

// A peer part-way through its request when a burst of silent connections
// arrives: its connection is kept over theirs.
struct BurstCase {
  const char* name;
  std::size_t payloadSize;
  std::size_t sentBeforeBurst;  // bytes of the encoded request
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class EvictionUnderBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(EvictionUnderBurst, KeepsThePeerThatSentMost) {
  const BurstCase& c = GetParam();
  TempFolder dir;
  const std::string path = dir.File("burst.sock");
  ChannelServer server;
  ASSERT_TRUE(server.Listen(path));
  server.SetHandler([](const ChannelMessage& m) { return m.wParam; });

  const std::vector<uint8_t> request = Request(77, c.payloadSize);
  const int peer = ConnectNonBlocking(path);
  ASSERT_GE(peer, 0);
  SendAll(peer, std::span(request).first(c.sentBeforeBurst));
  const std::vector<int> burst = QueueSilentConnections(path, 3 * server.limits().maxConnections);
  ASSERT_EQ(burst.size(), 3 * server.limits().maxConnections);
  {
    ServingThread serving(server);
    if (c.sentBeforeBurst < request.size()) SendAll(peer, std::span(request).subspan(c.sentBeforeBurst));
    EXPECT_EQ(AwaitReply(peer, 10s), 77);
  }
  EXPECT_LE(server.openConnections(), server.limits().maxConnections);
  close(peer);
  CloseAll(burst);
}

INSTANTIATE_TEST_SUITE_P(Peers, EvictionUnderBurst,
                         ::testing::Values(BurstCase{"WholeRequest", 0, kRequestHeaderSize},
                                           BurstCase{"WholeRequestWithPayload", 140, kRequestHeaderSize + 140},
                                           BurstCase{"HeaderAndPartOfPayload", 140, kRequestHeaderSize + 20},
                                           BurstCase{"HeaderOnly", 140, kRequestHeaderSize}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same, through the Qt event loop the program runs.
class ChannelNotifierTest : public ::testing::Test {
 protected:
  explicit ChannelNotifierTest(ChannelLimits limits = {}) : server_(limits) {}
  void SetUp() override {
    caldera::testing::CoreApp();
    ASSERT_TRUE(server_.Listen(path_));
    server_.SetHandler([](const ChannelMessage& m) { return m.wParam; });
    notifier_ = std::make_unique<ChannelNotifierQt>(server_);
  }
  void TearDown() override { notifier_.reset(); }

  // Every watched fd is an open connection, and none is watched twice or
  // left unwatched.
  void ExpectOneWatcherPerOpenConnection() {
    const std::vector<int> watched = notifier_->watchedConnections();
    for (const int fd : watched) EXPECT_TRUE(server_.IsOpen(fd)) << "watching closed fd " << fd;
    EXPECT_EQ(watched.size(), server_.openConnections());
    EXPECT_LE(server_.openConnections(), server_.limits().maxConnections);
  }

  bool ConnectionsWaiting() const {
    pollfd p{server_.listenFd(), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  TempFolder dir_;
  std::string path_ = dir_.File("notifier.sock");
  ChannelServer server_;
  std::unique_ptr<ChannelNotifierQt> notifier_;
};

// Bursts far beyond the cap, of silent peers, peers with half a header and
// peers with a whole request, several times over: every request is answered,
// Qt never watches a closed or reused descriptor, and nothing piles up.
TEST_F(ChannelNotifierTest, BurstsLeaveOneWatcherPerOpenConnection) {
  QtWarnings warnings;
  constexpr int kBurst = 400;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<int> silent;
    std::vector<std::pair<int, int64_t>> asking;
    for (int i = 0; i < kBurst; ++i) {
      const int fd = ConnectNonBlocking(path_);
      ASSERT_GE(fd, 0) << "connection " << i << " found no room in the backlog";
      if (i % 5 == 0) {
        SendAll(fd, Request(i));
        asking.emplace_back(fd, i);
      } else {
        const std::vector<uint8_t> request = Request(i);
        if (i % 2 == 0) SendAll(fd, std::span(request).first(10));
        silent.push_back(fd);
      }
    }
    std::size_t answered = 0;
    const auto allAnswered = [&] {
      for (auto& [fd, expected] : asking) {
        if (fd < 0) continue;
        if (const auto reply = AwaitReply(fd, 0ms)) {
          EXPECT_EQ(*reply, expected);
          close(fd);
          fd = -1;
          ++answered;
        }
      }
      return answered == asking.size();
    };
    EXPECT_TRUE(RunEventsUntil(allAnswered, 30s)) << answered << " of " << asking.size() << " answered";
    // Let the rest of the backlog through before counting.
    RunEventsUntil([&] { return !ConnectionsWaiting(); }, 10s);
    ExpectOneWatcherPerOpenConnection();
    CloseAll(silent);
    for (const auto& [fd, expected] : asking) {
      if (fd >= 0) close(fd);
    }
  }
  EXPECT_TRUE(warnings.Lines().empty()) << warnings.Lines().size() << " warnings, first: " << warnings.Lines()[0];
}

// A handler that runs a nested event loop, as a message box does: requests
// that come meanwhile are answered inside it, each exactly once, and the
// first request still gets its reply afterwards.
TEST_F(ChannelNotifierTest, HandlerWithANestedLoop) {
  std::vector<int64_t> handled;
  std::atomic<bool> insideFirst{false};
  server_.SetHandler([&](const ChannelMessage& m) {
    handled.push_back(m.wParam);
    if (m.wParam == 1) {
      insideFirst = true;
      RunEventsUntil([&] { return handled.size() == 2; }, 20s);
    }
    return m.wParam * 10;
  });
  std::optional<int64_t> first;
  std::optional<int64_t> second;
  std::atomic<int> peersDone{0};
  std::thread firstPeer([&] {
    first = SendChannelMessage(path_, {kEcho, 1, 0, {}}, 30s);
    ++peersDone;
  });
  std::thread secondPeer([&] {
    while (!insideFirst) std::this_thread::sleep_for(1ms);
    second = SendChannelMessage(path_, {kEcho, 2, 0, {}}, 30s);
    ++peersDone;
  });
  RunEventsUntil([&] { return peersDone == 2; }, 40s);
  firstPeer.join();
  secondPeer.join();
  EXPECT_EQ(first, 10);
  EXPECT_EQ(second, 20);
  EXPECT_EQ(handled, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(server_.openConnections(), 0u);
}

class SilentConnectionTest : public ChannelNotifierTest {
 protected:
  SilentConnectionTest() : ChannelNotifierTest({.requestTimeout = 300ms}) {}
};

// No further connection arrives to trigger a clean-up: the timer alone drops
// peers that have not delivered their request in time.
TEST_F(SilentConnectionTest, DroppedOnTheirOwnTimer) {
  const std::vector<uint8_t> request = Request(5, 140);
  std::vector<int> peers;
  for (const std::size_t sent : {std::size_t{0}, std::size_t{10}, kRequestHeaderSize + 20}) {
    const int fd = ConnectNonBlocking(path_);
    ASSERT_GE(fd, 0);
    if (sent > 0) SendAll(fd, std::span(request).first(sent));
    peers.push_back(fd);
  }
  const auto allDropped = [&] { return std::all_of(peers.begin(), peers.end(), ClosedSilently); };
  EXPECT_TRUE(RunEventsUntil(allDropped, 20s));
  EXPECT_EQ(server_.openConnections(), 0u);
  EXPECT_TRUE(notifier_->watchedConnections().empty());
  CloseAll(peers);
}

// A program of the same user floods the socket with connections; another
// start, asking from its own thread as another process would, is still
// answered, and the flood leaves nothing behind.
TEST_F(ChannelNotifierTest, AnswersWhileAFloodRuns) {
  QtWarnings warnings;
  constexpr int kQuestions = 5;
  std::atomic<int> answered{0};
  std::atomic<bool> finished{false};
  std::atomic<long> slowestMs{0};
  {
    ConnectionFlood flood(path_);
    ASSERT_TRUE(RunEventsUntil([&] { return flood.made() >= 5000; }, 60s)) << "the flood did not get going";
    std::thread asker([&] {
      for (int i = 0; i < kQuestions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (SendChannelMessage(path_, {kEcho, i, 0, {}}, 5s) == i) ++answered;
        const long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        slowestMs = std::max(slowestMs.load(), ms);
      }
      finished = true;
    });
    RunEventsUntil([&] { return finished.load(); }, 60s);
    asker.join();
    std::printf("flood: %zu connections; slowest of %d answers %ld ms\n", flood.made(), kQuestions, slowestMs.load());
  }
  EXPECT_EQ(answered.load(), kQuestions);
  RunEventsUntil([&] { return !ConnectionsWaiting() && server_.openConnections() == 0; }, 20s);
  ExpectOneWatcherPerOpenConnection();
  EXPECT_TRUE(warnings.Lines().empty()) << warnings.Lines().size() << " warnings, first: " << warnings.Lines()[0];
}

}  // namespace
}  // namespace caldera
