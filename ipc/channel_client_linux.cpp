/*
 * Sends one request over a local stream socket and waits for its fixed-size reply.
 * SendChannelMessage turns its timeout into one deadline that connecting, writing and reading
 * share, so a slow step leaves less time for the next. The socket is non-blocking and waiting is
 * done in poll, or in short sleeps when the backlog is full. ConnectToChannel hands over an open
 * descriptor, which its caller must close.
 */
#include "ipc/channel_client_linux.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include "ipc/channel_socket_linux.h"

namespace caldera {
namespace {

using Clock = ChannelClock;

// Never negative, because poll takes a negative timeout as no limit. Fractions are cut, so 0.4 ms
// left becomes 0 and poll only looks.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A full backlog refuses a non-blocking connect at once instead of queueing
// it; try again this often until the deadline.
constexpr auto kBacklogRetryPause = std::chrono::milliseconds(5);

bool ConnectBy(int fd, const sockaddr_un& address, Clock::time_point deadline) {
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      if (Clock::now() >= deadline) return false;
      // The pause is capped by the time left: with 2 ms to go it sleeps 2 ms, not 5.
      std::this_thread::sleep_for(std::min<Clock::duration>(kBacklogRetryPause, deadline - Clock::now()));
      continue;
    }
    if (errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      ready = poll(&p, 1, MillisecondsLeft(deadline));
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t size = sizeof(error);
    // Becoming writable only says the attempt has ended; SO_ERROR tells whether it succeeded.
    return ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // With MSG_NOSIGNAL a peer that has gone away gives an error here instead of a SIGPIPE that
    // would end the process. MSG_DONTWAIT keeps the wait in poll, where the deadline applies.
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
  }
  return true;
}

std::optional<int64_t> ReadReply(int fd, Clock::time_point deadline) {
  std::vector<uint8_t> reply(kReplySize);
  std::size_t done = 0;
  // A stream may deliver the reply in pieces, so decoding waits until all kReplySize bytes are
  // there. Bytes already waiting are still taken at the deadline, since poll with 0 reports them.
  while (done < reply.size()) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = recv(fd, reply.data() + done, reply.size() - done, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero means the peer closed the connection before the reply was complete.
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return DecodeReply(reply);
}

}  // namespace

int ConnectToChannel(const std::string& path, Clock::time_point deadline, ChannelFailure* failure) {
  ChannelFailure ignored;
  // A null failure is redirected to a local, so the code below can assign without testing.
  ChannelFailure& why = failure ? *failure : ignored;
  // The reason reported unless a later check finds a better one; it also covers an unusable path
  // and a timeout.
  why = ChannelFailure::kNobody;
  const auto address = ChannelSocketAddress(path);
  if (!address) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (!ConnectBy(fd, *address, deadline)) {
    // The socket file is there, but its mode keeps this user out: another
    // user's socket (the program makes its own 0600).
    if (errno == EACCES) why = ChannelFailure::kOtherUser;
    close(fd);
    return -1;
  }
  // Checked before the descriptor is handed out, so no request bytes go to a peer that fails this
  // test.
  if (!PeerIsSameUser(fd)) {
    why = ChannelFailure::kOtherUser;
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<int64_t> RequestOnConnection(int fd, const ChannelMessage& message, Clock::time_point deadline) {
  if (!WriteAll(fd, EncodeRequest(message), deadline)) return std::nullopt;
  return ReadReply(fd, deadline);
}

std::optional<int64_t> SendChannelMessage(const std::string& path, const ChannelMessage& message,
                                          std::chrono::milliseconds timeout, ChannelFailure* failure) {
  const auto deadline = Clock::now() + timeout;
  const int fd = ConnectToChannel(path, deadline, failure);
  if (fd < 0) return std::nullopt;
  const std::optional<int64_t> result = RequestOnConnection(fd, message, deadline);
  close(fd);
  // Reached only after connecting, so it replaces the preset reason. On success failure still
  // holds kNobody; callers must look at the result first.
  if (!result && failure) *failure = ChannelFailure::kNoReply;
  return result;
}

// Sends nothing: the other end sees a connection that opens and closes.
bool ChannelAcceptsConnections(const std::string& path, std::chrono::milliseconds timeout) {
  const int fd = ConnectToChannel(path, Clock::now() + timeout);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace caldera
