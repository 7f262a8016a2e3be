// The feed subscription on real sockets: which connection is subscribed, what
// reaches it, and that a subscriber that does not read or has gone never makes
// a send wait.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "ipc/feed_client_linux.h"
#include "ipc/message_channel_linux.h"
#include "model/sensor_feed_record.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::ConnectUnix;
using caldera::testing::ForkStrangerSending;
using caldera::testing::TempFolder;

// Everything a peer has sent until now, without waiting.
std::vector<uint8_t> DrainNow(int fd) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  // Ends alike on 0, the peer having closed, and on -1, nothing waiting; a caller that must tell
  // the two apart uses PeerClosed.
  for (ssize_t n; (n = recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  return bytes;
}

bool WaitUntilTrue(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// recv gives 0 only once the other end has closed and all it sent has been read; an idle open
// connection gives -1. Unread bytes make this false and cost one of them.
bool PeerClosed(int fd) {
  uint8_t byte;
  return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

std::vector<uint8_t> FeedFrame(int32_t cpu) {
  SensorFeedValues values;
  values.cpu = cpu;
  const SensorFeedBytes record = EncodeSensorFeed(values);
  return EncodeRequest({WM_COPYDATA_MESSAGE, 9, kFeedDataId, {record.begin(), record.end()}});
}

// One thread drives the server, as the event loop does: each request is
// written whole before the server looks, so one accept round answers it.
class FeedSubscriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Listen(path_));
    server_.SetHandler([this](const ChannelMessage& m) {
      handled_.push_back(m);
      return 0;
    });
  }
  void TearDown() override {
    // Client ends made by Request stay open until here, so one that a test finds closed was closed
    // by the server.
    for (const int fd : clients_) close(fd);
  }
  // A connection that sent message and has read its reply; stays open.
  int Request(const ChannelMessage& message) {
    const int fd = ConnectUnix(path_);
    EXPECT_GE(fd, 0);
    clients_.push_back(fd);
    const auto bytes = EncodeRequest(message);
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    // Accepting and answering must both come before the read below: this same thread drives the
    // server, so a blocking read made earlier would wait for ever.
    server_.AcceptPending();
    server_.AnswerCompleteRequests();
    uint8_t reply[kReplySize];
    EXPECT_EQ(recv(fd, reply, sizeof(reply), MSG_WAITALL), ssize_t(kReplySize));
    EXPECT_EQ(DecodeReply(reply), 0);
    return fd;
  }
  // The message number alone is not enough: the kind in lParam makes it a subscription, and
  // FeedCancelTest sends the same number with other kinds to end it.
  int Subscribe() { return Request({WM_COPYDATA_MESSAGE, 5, kFeedSubscribeKind, {}}); }

  // Declared before path_, whose initialiser calls it, and so also destroyed after the server that
  // listens in the folder.
  TempFolder dir_;
  std::string path_ = dir_.File("feed.sock");
  ChannelServer server_;
  std::vector<ChannelMessage> handled_;
  std::vector<int> clients_;
};

TEST_F(FeedSubscriptionTest, SubscriberReceivesEachFrameWhole) {
  const int subscriber = Subscribe();
  EXPECT_TRUE(server_.feedSubscription().active());
  EXPECT_EQ(server_.openConnections(), 0u) << "the subscription is not a pending request";
  ASSERT_EQ(server_.feedSubscription().Send(FeedFrame(50)), FeedSubscription::SendResult::kSent);
  ASSERT_EQ(server_.feedSubscription().Send(FeedFrame(51)), FeedSubscription::SendResult::kSent);

  FrameStreamDecoder stream;
  ASSERT_TRUE(stream.Feed(DrainNow(subscriber)));
  for (const int32_t cpu : {50, 51}) {
    const auto frame = stream.Next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, WM_COPYDATA_MESSAGE);
    EXPECT_EQ(frame->lParam, int64_t(kFeedDataId));
    ASSERT_EQ(frame->payload.size(), kSensorFeedRecordSize);
    EXPECT_EQ(DecodeSensorFeed(frame->payload)->cpu, cpu);
  }
  EXPECT_FALSE(stream.Next());
  ASSERT_EQ(handled_.size(), 1u) << "the subscription also reaches the handler";
}

TEST_F(FeedSubscriptionTest, NewSubscriptionReplacesTheOld) {
  const int first = Subscribe();
  const int second = Subscribe();
  server_.feedSubscription().Send(FeedFrame(60));
  // The frame went out after the replacement. Had it gone to the first connection, recv would find
  // a byte and not 0, so this shows both the close and that nothing was sent there.
  EXPECT_TRUE(PeerClosed(first));
  EXPECT_EQ(DrainNow(second).size(), kRequestHeaderSize + kSensorFeedRecordSize);
}

struct CancelCase {
  const char* name;
  int64_t dataKind;
};

class FeedCancelTest : public FeedSubscriptionTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FeedCancelTest, OtherDataKindEndsTheSubscription) {
  const int subscriber = Subscribe();
  Request({WM_COPYDATA_MESSAGE, 5, GetParam().dataKind, std::vector<uint8_t>(140, 1)});
  EXPECT_FALSE(server_.feedSubscription().active());
  EXPECT_TRUE(PeerClosed(subscriber));
  // kNone, as the subscription had ended before the send; kGone is for a send that itself finds
  // the peer closed.
  EXPECT_EQ(server_.feedSubscription().Send(FeedFrame(1)), FeedSubscription::SendResult::kNone);
  ASSERT_EQ(handled_.size(), 2u);
  EXPECT_EQ(handled_[1].lParam, GetParam().dataKind);
}

// Zero, a negative number and even the feed's own id must each cancel. The last argument gives
// readable test names, such as DataKinds/FeedCancelTest.OtherDataKindEndsTheSubscription/Zero.
INSTANTIATE_TEST_SUITE_P(DataKinds, FeedCancelTest,
                         ::testing::Values(CancelCase{"Zero", 0}, CancelCase{"FeedItself", kFeedDataId},
                                           CancelCase{"Two", 2}, CancelCase{"Negative", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedSubscriptionTest, OtherMessagesLeaveTheSubscriptionAlone) {
  Subscribe();
  // lParam is 0 here, the value that cancels in the Zero case above, so the message number must be
  // part of the decision and not the kind alone.
  Request({UM_QUERY_FLOAT_SHOWN, 0, 0, {}});
  Request({UM_SET_DOCK_SIDE, 0, 0, {}});
  EXPECT_TRUE(server_.feedSubscription().active());
}

// A subscriber never sends again; the time-out for silent peers must not
// apply to it.
TEST(FeedSubscriptionLimits, SubscriptionIsNeverDroppedAsSilent) {
  TempFolder dir;
  const std::string path = dir.File("feed.sock");
  ChannelServer server(ChannelLimits{.requestTimeout = 1ms});
  ASSERT_TRUE(server.Listen(path));
  const int fd = ConnectUnix(path);
  const auto request = EncodeRequest({WM_COPYDATA_MESSAGE, 5, kFeedSubscribeKind, {}});
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  server.AcceptPending();
  server.AnswerCompleteRequests();
  ASSERT_TRUE(server.feedSubscription().active());
  // Five times the 1 ms limit, so a connection still subject to it would be overdue when
  // DropSilent runs.
  std::this_thread::sleep_for(5ms);
  server.DropSilent();
  server.AcceptPending();
  EXPECT_TRUE(server.feedSubscription().active());
  close(fd);
}

// The subscriber's side: the subscription, the records it decodes, the cancel.
TEST_F(FeedSubscriptionTest, ClientReadsRecordsAndCancels) {
  FeedClient client;
  // Subscribe waits for the server's reply, so it runs on a second thread while this one drives
  // the server. The 5 ms wait is also the pause between rounds.
  auto subscribed = std::async(std::launch::async, [&] { return client.Subscribe(path_, 5s); });
  while (subscribed.wait_for(5ms) != std::future_status::ready) {
    server_.AcceptPending();
    server_.AnswerCompleteRequests();
  }
  ASSERT_TRUE(subscribed.get());
  server_.feedSubscription().Send(FeedFrame(42));
  // A well-formed frame with another message number, placed between two records so that skipping
  // it must not lose the one behind it.
  const auto notRecord = EncodeRequest({UM_TOGGLE_FLOAT, 0, 0, {}});
  server_.feedSubscription().Send(notRecord);
  server_.feedSubscription().Send(FeedFrame(43));
  std::vector<SensorFeedValues> records;
  ASSERT_TRUE(WaitUntilTrue([&] {
    client.ReadAvailable(records);
    return records.size() >= 2;
  }));
  ASSERT_EQ(records.size(), 2u) << "frames of another kind are skipped";
  EXPECT_EQ(records[0].cpu, 42);
  EXPECT_EQ(records[1].cpu, 43);

  // CancelFeed gets the path and not the client, so the cancel arrives on a connection of its own,
  // and the subscriber learns of it by its stream closing.
  auto cancelled = std::async(std::launch::async, [&] { return CancelFeed(path_, 5s); });
  while (cancelled.wait_for(5ms) != std::future_status::ready) {
    server_.AcceptPending();
    server_.AnswerCompleteRequests();
  }
  EXPECT_TRUE(cancelled.get());
  EXPECT_FALSE(server_.feedSubscription().active());
  EXPECT_TRUE(WaitUntilTrue([&] { return client.ReadAvailable(records) == FeedClient::Status::kClosed; }));
}

TEST(FeedClientAlone, NoServerMeansNoSubscription) {
  TempFolder dir;
  FeedClient client;
  EXPECT_FALSE(client.Subscribe(dir.File("nobody.sock"), 500ms));
  EXPECT_FALSE(CancelFeed(dir.File("nobody.sock"), 500ms));
}

TEST(FeedClientAlone, MalformedStreamIsReported) {
  TempFolder dir;
  const std::string path = dir.File("hand.sock");
  ChannelServer server;
  ASSERT_TRUE(server.Listen(path));
  FeedClient client;
  auto subscribed = std::async(std::launch::async, [&] { return client.Subscribe(path, 5s); });
  while (subscribed.wait_for(5ms) != std::future_status::ready) {
    server.AcceptPending();
    server.AnswerCompleteRequests();
  }
  ASSERT_TRUE(subscribed.get());
  // Send is handed raw bytes that are no frame, so it is the client's decoder that must notice.
  const std::vector<uint8_t> garbage(64, 0xAB);
  server.feedSubscription().Send(garbage);
  std::vector<SensorFeedValues> records;
  EXPECT_TRUE(WaitUntilTrue([&] { return client.ReadAvailable(records) == FeedClient::Status::kMalformed; }));
}

// The sending side alone, over a socket pair.
class FeedSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Small buffers on both ends let a peer that does not read hold up the sender early; with
    // roomy ones many more frames would fit before one is dropped.
    const int small = 4096;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    // From here the subscription holds pair[0]; the fixture closes only its own end, pair[1].
    subscription_.Replace(pair[0]);
    peer_ = pair[1];
  }
  void TearDown() override {
    if (peer_ >= 0) close(peer_);
  }
  FeedSubscription subscription_;
  int peer_ = -1;
};

// Thousands of frames at a peer that reads nothing: every send returns at
// once, the surplus is dropped, and what the peer finally reads is a run of
// whole frames.
TEST_F(FeedSendTest, PeerThatNeverReadsLosesFramesNotTheStream) {
  int sent = 0, dropped = 0;
  for (int i = 0; i < 5000; ++i) {
    const auto result = subscription_.Send(FeedFrame(i));
    sent += result == FeedSubscription::SendResult::kSent;
    dropped += result == FeedSubscription::SendResult::kDropped;
  }
  EXPECT_GT(dropped, 0);
  // Rules out any third result, such as kGone, over all 5000 sends.
  EXPECT_EQ(sent + dropped, 5000);
  EXPECT_TRUE(subscription_.active());

  FrameStreamDecoder stream;
  // Emptying the socket makes room again. These bytes may stop inside a frame, so the same decoder
  // takes both drains and joins the halves.
  ASSERT_TRUE(stream.Feed(DrainNow(peer_)));
  subscription_.Send(FeedFrame(-1));  // the rest of a frame taken in part goes first
  ASSERT_TRUE(stream.Feed(DrainNow(peer_)));
  int frames = 0;
  // Below any number sent, so frame 0 passes the test for order. Gaps are fine: 3, 4, 90 passes,
  // 4, 3 does not.
  int32_t last = -2;
  while (auto frame = stream.Next()) {
    const auto values = DecodeSensorFeed(frame->payload);
    ASSERT_TRUE(values);
    if (values->cpu != -1) {
      EXPECT_GT(values->cpu, last) << "frames arrive in order";
    }
    last = values->cpu;
    ++frames;
  }
  // At least, not exactly: the -1 frame may be read too but is not counted in sent.
  EXPECT_GE(frames, sent);
}

TEST_F(FeedSendTest, VanishedPeerEndsTheSubscriptionQuietly) {
  close(peer_);
  // Keeps TearDown from closing the same number twice, when it might already belong to another
  // descriptor.
  peer_ = -1;
  // Sending to a closed socket raises SIGPIPE unless that is suppressed, so a result coming back
  // at all matters here. This send finds the loss and ends the subscription; the next has none.
  EXPECT_EQ(subscription_.Send(FeedFrame(1)), FeedSubscription::SendResult::kGone);
  EXPECT_FALSE(subscription_.active());
  EXPECT_EQ(subscription_.Send(FeedFrame(2)), FeedSubscription::SendResult::kNone);
}

// A peer of another user cannot subscribe: the uid check closes it before
// its request is read.
TEST(FeedSubscriptionPeer, OtherUserCannotSubscribe) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  TempFolder dir;
  // Folder and socket file are opened to everyone so that the refusal comes from the server's own
  // check and not from the file system. The socket's mode can be set only after Listen has made
  // the file.
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.File("peer.sock");
  ChannelServer server;
  ASSERT_TRUE(server.Listen(path));
  chmod(path.c_str(), 0777);
  int handled = 0;
  server.SetHandler([&](const ChannelMessage&) { return int64_t(++handled); });
  const auto request = EncodeRequest({WM_COPYDATA_MESSAGE, 1, kFeedSubscribeKind, {}});
  const pid_t child = ForkStrangerSending(path, request);
  ASSERT_GE(child, 0);
  // The child's request is in (or the child is gone) before the server looks.
  int status = 0;
  // waitpid with WNOHANG gives 0 while the child runs. The server must keep turning meanwhile,
  // since the child may be waiting for an answer or a close.
  while (waitpid(child, &status, WNOHANG) == 0) {
    server.AcceptPending();
    server.AnswerCompleteRequests();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user got a reply or could not try";
  EXPECT_EQ(handled, 0);
  EXPECT_FALSE(server.feedSubscription().active());
}

}  // namespace
}  // namespace caldera
