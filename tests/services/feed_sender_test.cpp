// Timer 8's feed through the real sender to a real socket.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/sampling_scheduler.h"
#include "ipc/message_channel.h"
#include "model/sensor_feed_record.h"
#include "services/feed_sender_linux.h"
#include "tests/support/recording_surfaces.h"

namespace caldera {
namespace {

using caldera::testing::NullReaders;
using caldera::testing::RecordingTimers;

class FeedSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // One end of the pair goes to the subscription; the other stays with the test, which reads
    // from it and closes it in TearDown.
    subscription_.Replace(pair[0]);
    peer_ = pair[1];
    // scheduler_ was already constructed from surfaces_ at this point, so the timer test also
    // depends on the scheduler seeing this later assignment.
    surfaces_.feed = &sender_;
  }
  void TearDown() override { close(peer_); }
  void AddCore(float current) {
    records_.cores.push_back(std::make_unique<CoreRecord>());
    records_.cores.back()->current = current;
  }
  // Does not block: with nothing waiting, recv returns -1 and the list is empty. A stream socket
  // keeps no message boundaries, so the decoder cuts the bytes into frames. A single read of up to
  // 4096 bytes is enough for the one small frame expected here.
  std::vector<ChannelMessage> Received() {
    std::vector<uint8_t> bytes(4096);
    const ssize_t n = recv(peer_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    FrameStreamDecoder stream;
    if (n > 0) stream.Feed(std::span(bytes).first(std::size_t(n)));
    std::vector<ChannelMessage> frames;
    while (auto frame = stream.Next()) frames.push_back(*frame);
    return frames;
  }

  // The state comes before sender_ and scheduler_, which are built from it and are destroyed
  // before it.
  SensorRecords records_;
  RunState run_;
  Settings settings_;
  NullReaders readers_;
  testing::CallLog log_;
  testing::RecordingMainWindow window_{log_};
  RecordingTimers timers_{log_};
  FeedSubscription subscription_;
  FeedSender sender_{records_, subscription_, 4321};
  WindowsAndServices surfaces_{.mainWindow = &window_};
  SamplingScheduler scheduler_{records_, run_, settings_, readers_, surfaces_, timers_};
  int peer_ = -1;
};

// Core 0 stands for the CPU in the feed; the history takes the hottest core.
TEST_F(FeedSenderTest, TimerEightSendsCoreZeroWhileHistoryKeepsTheHottest) {
  // Fractions are cut, not rounded: 50.9 becomes 50 in the feed, and 38.7 becomes 38. The hotter
  // core 1 shows up only in the history, as 70.
  AddCore(50.9f);
  AddCore(70.2f);
  records_.cores[0]->usage = 12;
  records_.board.current = 38.7f;
  records_.gpu.current = 61.0f;
  records_.disks.current[0] = 33.3f;
  // Hotter than disk 0, yet the feed must carry 33, from the first disk.
  records_.disks.current[1] = 90.0f;
  records_.memory.store(MemoryStatus{.load = 41});
  run_.discoveryDone = true;

  scheduler_.OnTimer(kTimerHistory);
  ASSERT_FALSE(records_.history.empty());
  EXPECT_EQ(records_.history.back().cpu, 70);

  const auto frames = Received();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].number, WM_COPYDATA_MESSAGE);
  EXPECT_EQ(frames[0].wParam, 4321);
  EXPECT_EQ(frames[0].lParam, int64_t(kFeedDataId));
  // 28 bytes in front plus 112 reserved ones make 140. This has to be an ASSERT, since the next
  // line steps 28 bytes into the payload.
  ASSERT_EQ(frames[0].payload.size(), 140u);
  const std::vector<uint8_t> reserved(frames[0].payload.begin() + 28, frames[0].payload.end());
  EXPECT_EQ(reserved, std::vector<uint8_t>(112, 0));
  EXPECT_EQ(DecodeSensorFeed(frames[0].payload),
            (SensorFeedValues{.cpu = 50, .board = 38, .gpu = 61, .disk = 33, .usage = 12, .memory = 41}));
}

TEST_F(FeedSenderTest, NothingIsBuiltOrSentWithoutASubscriber) {
  // SetUp has already subscribed the socket, so it is dropped before the sender is called
  // directly, without the scheduler.
  subscription_.Cancel();
  sender_.SendSensorFeed();
  EXPECT_EQ(sender_.lastResult(), FeedSubscription::SendResult::kNone);
}

}  // namespace
}  // namespace caldera
