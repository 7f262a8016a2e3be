#include "ipc/message_channel_linux.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace caldera {
namespace {

using Clock = std::chrono::steady_clock;

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid();
}

// A connected, blocking socket to a server of the same user, or -1.
int ConnectToSameUser(const std::string& path) {
  const auto address = SocketAddress(path);
  if (!address) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 || !PeerIsSameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) { done += static_cast<std::size_t>(n); continue; }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, MillisecondsLeft(deadline)) <= 0) return false;
  }
  return true;
}

std::optional<int64_t> ReadReply(int fd, Clock::time_point deadline) {
  std::vector<uint8_t> reply(kReplySize);
  std::size_t done = 0;
  while (done < reply.size()) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = recv(fd, reply.data() + done, reply.size() - done, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return DecodeReply(reply);
}

}  // namespace

ChannelServer::~ChannelServer() {
  while (!connections_.empty()) Close(connections_.size() - 1);
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(path_.c_str());
  }
}

bool ChannelServer::Listen(const std::string& path) {
  const auto address = SocketAddress(path);
  if (!address || listenFd_ >= 0) return false;
  struct stat existing{};
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode) || unlink(path.c_str()) != 0) return false;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    close(fd);
    return false;
  }
  // Only this user may connect; the peer check on accept holds either way.
  chmod(path.c_str(), S_IRUSR | S_IWUSR);
  if (listen(fd, SOMAXCONN) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  return true;
}

std::vector<int> ChannelServer::AcceptPending() {
  std::vector<int> accepted;
  if (listenFd_ < 0) return accepted;
  DropStale();
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // EAGAIN: nothing more waiting; anything else: try at the next wake-up
    }
    if (!PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    if (connections_.size() >= kMaxConnections) Close(0);
    connections_.push_back({fd, ++lastSerial_, Clock::now(), RequestDecoder{}});
    accepted.push_back(fd);
  }
  return accepted;
}

bool ChannelServer::ServiceConnection(int fd) {
  Connection* connection = Find(fd);
  if (!connection) return false;
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;  // the rest comes later
    if (n <= 0) break;                          // peer gone before its request was complete
    const auto status = connection->decoder.Feed(std::span<const uint8_t>(chunk, static_cast<std::size_t>(n)));
    if (status == RequestDecoder::Status::kNeedMore) continue;
    if (status == RequestDecoder::Status::kComplete) {
      // The handler may run a nested event loop that accepts or closes other
      // connections: copy the request out and look the connection up again.
      const ChannelMessage message = connection->decoder.message();
      const uint64_t serial = connection->serial;
      const int64_t result = handler_ ? handler_(message) : 0;
      connection = Find(fd);
      if (!connection || connection->serial != serial) return false;
      const auto reply = EncodeReply(result);
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    break;
  }
  if (Connection* open = Find(fd)) Close(static_cast<std::size_t>(open - connections_.data()));
  return false;
}

ChannelServer::Connection* ChannelServer::Find(int fd) {
  for (Connection& c : connections_) {
    if (c.fd == fd) return &c;
  }
  return nullptr;
}

void ChannelServer::Close(std::size_t index) {
  const int fd = connections_[index].fd;
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  if (onClose_) onClose_(fd);
  close(fd);
}

void ChannelServer::DropStale() {
  const auto now = Clock::now();
  for (std::size_t i = connections_.size(); i-- > 0;) {
    if (now - connections_[i].opened > kRequestTimeout) Close(i);
  }
}

std::optional<int64_t> SendChannelMessage(const std::string& path, const ChannelMessage& message,
                                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const int fd = ConnectToSameUser(path);
  if (fd < 0) return std::nullopt;
  std::optional<int64_t> result;
  if (WriteAll(fd, EncodeRequest(message), deadline)) result = ReadReply(fd, deadline);
  close(fd);
  return result;
}

bool ChannelAcceptsConnections(const std::string& path) {
  const int fd = ConnectToSameUser(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace caldera
