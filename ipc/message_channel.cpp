/*
 * Converts messages and replies to and from their little-endian wire form. RequestDecoder gathers
 * one frame from pieces of any size, first the fixed header and then as many payload bytes as the
 * header announces. FrameStreamDecoder runs one such decoder after another over a continuous
 * stream and queues the finished messages for Next.
 */
#include "ipc/message_channel.h"

#include <algorithm>

namespace caldera {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutI64(std::vector<uint8_t>& out, int64_t value) {
  // Unsigned, so the shifts work on the plain bit pattern: -1 goes out as eight 0xFF bytes.
  const auto v = static_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  // Starts at the last byte, the most significant one: 4B 43 52 51 becomes 0x5152434B.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

int64_t GetI64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

}  // namespace

std::vector<uint8_t> EncodeRequest(const ChannelMessage& message) {
  std::vector<uint8_t> out;
  out.reserve(kRequestHeaderSize + message.payload.size());
  PutU32(out, kRequestMagic);
  PutU32(out, message.number);
  PutI64(out, message.wParam);
  PutI64(out, message.lParam);
  PutU32(out, static_cast<uint32_t>(message.payload.size()));
  out.insert(out.end(), message.payload.begin(), message.payload.end());
  return out;
}

std::vector<uint8_t> EncodeReply(int64_t result) {
  std::vector<uint8_t> out;
  PutU32(out, kReplyMagic);
  PutI64(out, result);
  return out;
}

std::optional<int64_t> DecodeReply(std::span<const uint8_t> bytes) {
  // The size is checked first, so the reads below stay within the 12 bytes.
  if (bytes.size() != kReplySize || GetU32(bytes.data()) != kReplyMagic) return std::nullopt;
  return GetI64(bytes.data() + 4);
}

RequestDecoder::Status RequestDecoder::Feed(std::span<const uint8_t> bytes, std::size_t* used) {
  std::size_t offset = 0;
  while (status_ == Status::kNeedMore && offset < bytes.size()) {
    // buffer_ holds only the current part, header or payload. For a 140-byte payload this asks for
    // 28 bytes, then 140; given 200 bytes at once, the call uses 168 and leaves 32 to the caller.
    const std::size_t wanted = (headerDone_ ? payloadSize_ : kRequestHeaderSize) - buffer_.size();
    const std::size_t take = std::min(wanted, bytes.size() - offset);
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    buffer_.insert(buffer_.end(), from, from + static_cast<std::ptrdiff_t>(take));
    offset += take;
    if (!headerDone_ && buffer_.size() == kRequestHeaderSize) {
      status_ = ParseHeader();
    } else if (headerDone_ && buffer_.size() == payloadSize_) {
      message_.payload = std::move(buffer_);
      buffer_.clear();
      status_ = Status::kComplete;
    }
  }
  if (used) *used = offset;
  return status_;
}

RequestDecoder::Status RequestDecoder::ParseHeader() {
  const uint8_t* p = buffer_.data();
  if (GetU32(p) != kRequestMagic) return Status::kMalformed;
  message_.number = GetU32(p + 4);
  message_.wParam = GetI64(p + 8);
  message_.lParam = GetI64(p + 16);
  payloadSize_ = GetU32(p + 24);
  // Checked before any payload byte is stored, so an oversized announcement costs no memory.
  if (payloadSize_ > kMaxPayloadSize) return Status::kMalformed;
  headerDone_ = true;
  // The payload is counted from an empty buffer, so the header bytes have to go.
  buffer_.clear();
  // Without this, a frame with no payload would stay unfinished until bytes of a later frame
  // arrived.
  if (payloadSize_ == 0) return Status::kComplete;
  return Status::kNeedMore;
}

bool FrameStreamDecoder::Feed(std::span<const uint8_t> bytes) {
  while (!malformed_ && !bytes.empty()) {
    std::size_t used = 0;
    const auto status = current_.Feed(bytes, &used);
    // What the frame did not use already belongs to the next one.
    bytes = bytes.subspan(used);
    if (status == RequestDecoder::Status::kMalformed) {
      malformed_ = true;
    } else if (status == RequestDecoder::Status::kComplete) {
      ready_.push_back(current_.message());
      // A completed decoder ignores further bytes, so each frame needs a fresh one.
      current_ = RequestDecoder{};
    }
  }
  return !malformed_;
}

// Frames completed before a malformed one can still be taken here.
std::optional<ChannelMessage> FrameStreamDecoder::Next() {
  if (ready_.empty()) return std::nullopt;
  ChannelMessage next = std::move(ready_.front());
  ready_.pop_front();
  return next;
}

}  // namespace caldera
