#pragma once
// The one connection that receives the sensor feed, on the server's side.
// Sending never waits: each frame goes to the kernel with one non-blocking
// send. A frame the socket cannot take at all is dropped. A frame it takes
// only in part keeps its rest, which goes first at the next send, so the
// stream never carries a broken frame; while that rest still cannot go, the
// newer frame is dropped. A subscriber whose connection has closed is let go
// without an error and gets no more sends.
#include <cstdint>
#include <span>
#include <vector>

namespace caldera {

class FeedSubscription {
 public:
  enum class SendResult {
    kSent,     // handed to the kernel (whole, or its rest kept for the next send)
    kDropped,  // the subscriber has not read enough; this frame is lost
    kGone,     // the connection has closed; the subscription ended
    kNone,     // nobody subscribes
  };

  FeedSubscription() = default;
  FeedSubscription(const FeedSubscription&) = delete;
  FeedSubscription& operator=(const FeedSubscription&) = delete;
  ~FeedSubscription() { Cancel(); }

  // Takes over the connection fd; the previous subscriber's connection is closed.
  void Replace(int fd);
  // Closes the subscriber's connection, if any.
  void Cancel();
  bool active() const { return fd_ >= 0; }
  SendResult Send(std::span<const uint8_t> frame);

 private:
  enum class Write { kAll, kPart, kNothing, kFailed };
  Write WriteSome(std::span<const uint8_t> bytes, std::size_t& written);

  int fd_ = -1;
  std::vector<uint8_t> rest_;  // the unsent tail of the last frame
};

}  // namespace caldera
