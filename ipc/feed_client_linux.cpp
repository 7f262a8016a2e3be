/*
 * Holds one subscribed connection and turns its byte stream into sensor records. Subscribe has to
 * succeed first; ReadAvailable then drains the socket at each wake-up, and decoder_ keeps an
 * unfinished frame between calls. CancelFeed works without a subscription, through a separate
 * one-shot request.
 */
#include "ipc/feed_client_linux.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "ipc/channel_client_linux.h"

namespace caldera {
namespace {

ChannelMessage CopiedData(uint32_t dataKind) {
  return {WM_COPYDATA_MESSAGE, static_cast<int64_t>(getpid()), static_cast<int64_t>(dataKind), {}};
}

}  // namespace

FeedClient::~FeedClient() {
  if (fd_ >= 0) close(fd_);
}

bool FeedClient::Subscribe(const std::string& path, std::chrono::milliseconds timeout, ChannelFailure* failure) {
  if (fd_ >= 0) return false;
  // One deadline covers both steps, so time spent connecting is taken from the wait for the reply.
  const auto deadline = ChannelClock::now() + timeout;
  const int fd = ConnectToChannel(path, deadline, failure);
  if (fd < 0) return false;
  // Any reply counts as success, even 0; only a missing one fails.
  if (!RequestOnConnection(fd, CopiedData(kFeedSubscribeKind), deadline)) {
    if (failure) *failure = ChannelFailure::kNoReply;
    close(fd);
    return false;
  }
  // Stored only after the reply, so a failed attempt leaves the object free to try again.
  fd_ = fd;
  return true;
}

FeedClient::Status FeedClient::ReadAvailable(std::vector<SensorFeedValues>& records) {
  if (fd_ < 0) return Status::kClosed;
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return Status::kOpen;
    // Zero means the peer closed the stream. Records appended earlier in this call stay valid, and
    // fd_ stays open until the destructor.
    if (n <= 0) return Status::kClosed;
    if (!decoder_.Feed(std::span<const uint8_t>(chunk, static_cast<std::size_t>(n)))) return Status::kMalformed;
    while (auto frame = decoder_.Next()) {
      if (frame->number != WM_COPYDATA_MESSAGE || frame->lParam != kFeedDataId) continue;
      if (auto values = DecodeSensorFeed(frame->payload)) records.push_back(*values);
    }
  }
}

bool CancelFeed(const std::string& path, std::chrono::milliseconds timeout) {
  return SendChannelMessage(path, CopiedData(0), timeout).has_value();
}

}  // namespace caldera
