/*
 * Owns the subscriber's socket and pushes frames into it without waiting. Send first flushes the
 * tail kept in rest_, and only when that is gone does it offer the new frame. A failed write ends
 * the subscription through Cancel, which Replace and the destructor use as well.
 */
#include "ipc/feed_subscription_linux.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace caldera {

void FeedSubscription::Replace(int fd) {
  // Also clears rest_; otherwise the new subscriber's stream would begin with the tail of a frame
  // meant for the old one.
  Cancel();
  fd_ = fd;
}

void FeedSubscription::Cancel() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  rest_.clear();
}

FeedSubscription::Write FeedSubscription::WriteSome(std::span<const uint8_t> bytes, std::size_t& written) {
  written = 0;
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE, which
    // would by default end the process.
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN ? Write::kNothing : Write::kFailed;
    written = static_cast<std::size_t>(n);
    return written == bytes.size() ? Write::kAll : Write::kPart;
  }
}

FeedSubscription::SendResult FeedSubscription::Send(std::span<const uint8_t> frame) {
  if (fd_ < 0) return SendResult::kNone;
  std::size_t written = 0;
  if (!rest_.empty()) {
    switch (WriteSome(rest_, written)) {
      case Write::kAll: rest_.clear(); break;
      case Write::kPart:
      case Write::kNothing:
        // With 68 bytes kept and 50 taken now, 18 stay for the next call; for kNothing, written is
        // 0 and nothing is erased.
        rest_.erase(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(written));
        return SendResult::kDropped;
      case Write::kFailed: Cancel(); return SendResult::kGone;
    }
  }
  switch (WriteSome(frame, written)) {
    case Write::kAll: return SendResult::kSent;
    case Write::kPart:
      // If 100 bytes of a 168-byte frame go out, the last 68 are kept. It counts as sent because
      // no later frame can overtake them.
      rest_.assign(frame.begin() + static_cast<std::ptrdiff_t>(written), frame.end());
      return SendResult::kSent;
    case Write::kNothing: return SendResult::kDropped;
    case Write::kFailed: break;
  }
  Cancel();
  return SendResult::kGone;
}

}  // namespace caldera
