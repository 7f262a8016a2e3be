#pragma once
// The program's messages and their wire form. Other programs and a second
// start of this one reach the main window through a per-user local socket;
// each connection carries one request and gets one reply, except a
// subscription to the sensor feed, which stays open for the feed's frames
// (docs/feed-protocol.md).
//
// Request frame (all integers little-endian):
//   u32 magic "KCRQ" | u32 number | i64 wParam | i64 lParam | u32 size | size payload bytes
// Reply frame:
//   u32 magic "KCRP" | i64 result
// A copied-data message (WM_COPYDATA) travels as number 74 with wParam = the
// sender's id, lParam = its data kind and the data as payload.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace caldera {

// Message numbers of the main window; other programs send some of them, so
// they never change.
enum WindowMessage : uint32_t {
  WM_COPYDATA_MESSAGE = 74,
  UM_QUERY_TIP = 1152,
  UM_QUERY_FLOAT_SHOWN = 1325,
  UM_TOGGLE_FLOAT = 1326,
  UM_SET_DOCK_SIDE = 1330,
  UM_APPLY_AUTOSTART = 1345,
  UM_ALARM_STATE = 1347,
  UM_ALARM_RESET = 1348,
  UM_MEMCLEAN_RESCHEDULE = 1349,
  UM_FLOAT_RECLAMP = 1350,
  UM_ACTIVATE_INSTANCE = 1374,
  UM_DISCOVERY_DONE = 1524,
};

struct ChannelMessage {
  uint32_t number = 0;
  int64_t wParam = 0;
  int64_t lParam = 0;
  std::vector<uint8_t> payload;
  bool operator==(const ChannelMessage&) const = default;
};

inline constexpr uint32_t kRequestMagic = 0x5152434B;  // "KCRQ"
inline constexpr uint32_t kReplyMagic = 0x5052434B;    // "KCRP"
inline constexpr std::size_t kRequestHeaderSize = 28;
inline constexpr std::size_t kReplySize = 12;
// Far above the largest message (the 140-byte sensor feed); bounds what one
// peer can make the program hold.
inline constexpr std::size_t kMaxPayloadSize = 65536;

std::vector<uint8_t> EncodeRequest(const ChannelMessage& message);
std::vector<uint8_t> EncodeReply(int64_t result);
// The result of a complete reply frame; nullopt for a short or foreign frame.
std::optional<int64_t> DecodeReply(std::span<const uint8_t> bytes);

// Collects the bytes of one request as they arrive.
class RequestDecoder {
 public:
  enum class Status { kNeedMore, kComplete, kMalformed };

  // Appends bytes; once kComplete or kMalformed, further bytes are ignored
  // (one request per connection). used, when given, receives how many of the
  // bytes the frame took.
  Status Feed(std::span<const uint8_t> bytes, std::size_t* used = nullptr);
  Status status() const { return status_; }
  // True once the 28-byte header has arrived and was well formed.
  bool headerDone() const { return headerDone_; }
  // The decoded request; valid only after kComplete.
  const ChannelMessage& message() const { return message_; }

 private:
  Status ParseHeader();

  Status status_ = Status::kNeedMore;
  std::vector<uint8_t> buffer_;
  std::size_t payloadSize_ = 0;
  bool headerDone_ = false;
  ChannelMessage message_;
};

// Successive frames on one stream, as a feed subscriber reads them. A stream
// cannot be resynchronised after a malformed frame: the reader drops the
// connection.
class FrameStreamDecoder {
 public:
  // Appends bytes and queues every frame they complete. False once a
  // malformed frame has been seen; later bytes are then ignored.
  bool Feed(std::span<const uint8_t> bytes);
  // The oldest complete frame not taken yet.
  std::optional<ChannelMessage> Next();
  bool malformed() const { return malformed_; }

 private:
  RequestDecoder current_;
  std::deque<ChannelMessage> ready_;
  bool malformed_ = false;
};

}  // namespace caldera
