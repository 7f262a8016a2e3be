/*
 * Pins the byte layout of requests and replies and the behaviour of the two request decoders,
 * without a socket. Messages go through EncodeRequest, are cut into chunks and fed to a
 * RequestDecoder, which handles one request, or to a FrameStreamDecoder, which queues frames until
 * Next takes them out. Bad frames are made by encoding a good one and overwriting bytes in place,
 * so those tests depend on the field offsets that the layout test fixes.
 */
#include <gtest/gtest.h>

#include "ipc/message_channel.h"

namespace caldera {
namespace {

// Returns the status of the last Feed only; earlier ones are dropped. Empty input gives kNeedMore
// without a call to Feed. chunk must be above zero, or the loop never advances.
RequestDecoder::Status FeedAll(RequestDecoder& decoder, const std::vector<uint8_t>& bytes, std::size_t chunk) {
  RequestDecoder::Status status = RequestDecoder::Status::kNeedMore;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    status = decoder.Feed(std::span<const uint8_t>(bytes).subspan(at, std::min(chunk, bytes.size() - at)));
  }
  return status;
}

struct FrameCase {
  const char* name;
  ChannelMessage message;
};

void PrintTo(const FrameCase& row, std::ostream* out) { *out << row.name; }

class RequestRoundTrip : public ::testing::TestWithParam<FrameCase> {};

// A header is 28 bytes, so a request without payload arrives at chunk 27 as 27 + 1 bytes and at
// chunk 5 as five full chunks and one of 3. The decoder has to carry a partial header over from
// one Feed to the next.
TEST_P(RequestRoundTrip, DecodesWhatWasEncodedInAnyChunking) {
  const ChannelMessage& message = GetParam().message;
  const auto bytes = EncodeRequest(message);
  ASSERT_EQ(bytes.size(), kRequestHeaderSize + message.payload.size());
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{27}, bytes.size()}) {
    RequestDecoder decoder;
    ASSERT_EQ(FeedAll(decoder, bytes, chunk), RequestDecoder::Status::kComplete) << "chunk " << chunk;
    EXPECT_EQ(decoder.message(), message) << "chunk " << chunk;
  }
}

// The values press on field widths: -1 and INT64_MIN must keep their sign, 0x1234567890 does not
// fit in 32 bits, and a payload of exactly kMaxPayloadSize must still be accepted. The names
// become part of the test names, so they must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Messages, RequestRoundTrip,
    ::testing::Values(FrameCase{"Activate", {UM_ACTIVATE_INSTANCE, 0, 0, {}}},
                      FrameCase{"NegativeParams", {UM_SET_DOCK_SIDE, -1, INT64_MIN, {}}},
                      FrameCase{"CopyData", {WM_COPYDATA_MESSAGE, 0x1234567890LL, 1, std::vector<uint8_t>(140, 0xAB)}},
                      FrameCase{"LargestPayload",
                                {WM_COPYDATA_MESSAGE, 0, 74, std::vector<uint8_t>(kMaxPayloadSize, 7)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Four bytes of magic, the number (1374 = 0x55E, so 5E 05 00 00), wParam and lParam at eight bytes
// each, then the payload size at offset 24 and the payload. That makes 28 + 1 = 29 bytes here.
TEST(RequestFrame, LayoutIsLittleEndian) {
  const auto bytes = EncodeRequest({1374, 2, -1, {9}});
  const std::vector<uint8_t> want = {'K', 'C',  'R',  'Q',  0x5E, 0x05, 0,    0,    2,    0, 0, 0, 0, 0, 0,
                                     0,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 9};
  EXPECT_EQ(bytes, want);
}

TEST(RequestFrame, RejectsForeignMagicAndOversizePayload) {
  auto foreign = EncodeRequest({UM_ACTIVATE_INSTANCE, 0, 0, {}});
  foreign[0] = 'X';
  RequestDecoder a;
  EXPECT_EQ(a.Feed(foreign), RequestDecoder::Status::kMalformed);

  auto oversize = EncodeRequest({UM_ACTIVATE_INSTANCE, 0, 0, {}});
  const uint32_t size = kMaxPayloadSize + 1;
  // Overwrites the size field, lowest byte first. Only the header is fed, so the refusal has to
  // come from the announced size, one above the limit, and not from counting payload bytes.
  for (int i = 0; i < 4; ++i) oversize[24 + i] = static_cast<uint8_t>(size >> (8 * i));
  RequestDecoder b;
  EXPECT_EQ(b.Feed(oversize), RequestDecoder::Status::kMalformed);
  // Once malformed, later bytes change nothing.
  EXPECT_EQ(b.Feed(EncodeRequest({UM_ACTIVATE_INSTANCE, 0, 0, {}})), RequestDecoder::Status::kMalformed);
}

TEST(RequestFrame, IncompleteRequestWaitsForMore) {
  const auto bytes = EncodeRequest({UM_TOGGLE_FLOAT, 0, 0, {1, 2, 3}});
  RequestDecoder decoder;
  // The request is 28 + 3 = 31 bytes: 30 leave the decoder waiting, and the last one completes it.
  EXPECT_EQ(decoder.Feed(std::span<const uint8_t>(bytes).first(bytes.size() - 1)), RequestDecoder::Status::kNeedMore);
  EXPECT_EQ(decoder.Feed(std::span<const uint8_t>(bytes).last(1)), RequestDecoder::Status::kComplete);
}

TEST(ReplyFrame, RoundTripsAndRejectsBadFrames) {
  for (const int64_t value : {int64_t{0}, int64_t{1}, int64_t{-1}, INT64_MAX}) {
    // Comparing the optional with a plain value also requires that it holds one, so a reply of -1
    // or 0 stays distinct from a failed decode.
    EXPECT_EQ(DecodeReply(EncodeReply(value)), value);
  }
  auto reply = EncodeReply(1);
  EXPECT_EQ(DecodeReply(std::span<const uint8_t>(reply).first(kReplySize - 1)), std::nullopt);
  // The length is right this time, so DecodeReply has to look at the content as well.
  reply[3] = 0;
  EXPECT_EQ(DecodeReply(reply), std::nullopt);
}

std::vector<uint8_t> Joined(const std::vector<ChannelMessage>& messages) {
  std::vector<uint8_t> bytes;
  for (const auto& m : messages) {
    const auto frame = EncodeRequest(m);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

// The first and third messages differ only in their payload bytes, 7 against 8, so frames returned
// in the wrong order are noticed. The middle one has no payload, which puts two headers back to
// back.
const std::vector<ChannelMessage> kStream = {
    {WM_COPYDATA_MESSAGE, 9, 74, std::vector<uint8_t>(140, 7)},
    {UM_TOGGLE_FLOAT, 0, 0, {}},
    {WM_COPYDATA_MESSAGE, 9, 74, std::vector<uint8_t>(140, 8)},
};

// However the bytes are cut into reads, the same frames come out in order.
TEST(FrameStream, SplitsFramesAtAnyChunkSize) {
  const auto bytes = Joined(kStream);
  // The frames take 168, 28 and 168 bytes, 364 in all. The sizes sit on the edges: 27 is one short
  // of a header, 28 is exactly one, 167 is one short of the first frame, and the last delivers all
  // frames in a single Feed.
  for (const std::size_t chunk : {std::size_t(1), std::size_t(27), std::size_t(28), std::size_t(167), bytes.size()}) {
    FrameStreamDecoder stream;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
      ASSERT_TRUE(stream.Feed(std::span(bytes).subspan(at, std::min(chunk, bytes.size() - at))));
    }
    for (const auto& expected : kStream) {
      const auto got = stream.Next();
      ASSERT_TRUE(got) << "chunk " << chunk;
      EXPECT_EQ(*got, expected) << "chunk " << chunk;
    }
    EXPECT_FALSE(stream.Next());
  }
}

TEST(FrameStream, MalformedFrameEndsTheStreamAfterTheGoodOnes) {
  auto bytes = Joined({kStream[0]});
  auto bad = EncodeRequest(kStream[1]);
  bad[0] ^= 0xFF;
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  const auto more = Joined({kStream[2]});
  bytes.insert(bytes.end(), more.begin(), more.end());
  FrameStreamDecoder stream;
  // Feed reports the failure although a good frame came first in the same bytes; that frame is
  // still queued and is handed out by Next below.
  EXPECT_FALSE(stream.Feed(bytes));
  EXPECT_TRUE(stream.malformed());
  EXPECT_EQ(stream.Next(), kStream[0]);
  EXPECT_FALSE(stream.Next()) << "nothing after the broken frame is trusted";
  EXPECT_FALSE(stream.Feed(Joined({kStream[2]})));
  EXPECT_FALSE(stream.Next());
}

TEST(FrameStream, OversizeHeaderIsMalformedBeforeItsPayload) {
  ChannelMessage huge{WM_COPYDATA_MESSAGE, 0, 74, {}};
  auto header = EncodeRequest(huge);
  const uint32_t size = kMaxPayloadSize + 1;
  // With an empty payload the encoded request is the bare header, so Feed must fail without
  // waiting for the payload it announces.
  for (int i = 0; i < 4; ++i) header[24 + i] = uint8_t(size >> (8 * i));
  FrameStreamDecoder stream;
  EXPECT_FALSE(stream.Feed(header));
}

}  // namespace
}  // namespace caldera
