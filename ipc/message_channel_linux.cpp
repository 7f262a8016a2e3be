#include "ipc/message_channel_linux.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ipc/channel_socket_linux.h"
#include "model/sensor_feed_record.h"

namespace caldera {
namespace {

using Clock = ChannelServer::Clock;

}  // namespace

ChannelServer::~ChannelServer() {
  while (!connections_.empty()) Close(connections_.size() - 1);
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(path_.c_str());
  }
}

bool ChannelServer::Listen(const std::string& path) {
  const auto address = ChannelSocketAddress(path);
  if (!address || listenFd_ >= 0) return false;
  struct stat existing {};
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
  DropSilent();
  // A request that came in since the last look must count as complete before
  // any newcomer picks a connection to evict.
  ReadOpenConnections();
  const uint64_t firstNewSerial = lastSerial_ + 1;
  for (std::size_t taken = 0; taken < limits_.acceptBatch;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // EAGAIN: nothing more waiting; anything else: try at the next wake-up
    }
    ++taken;
    if (!PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    const auto now = Clock::now();
    connections_.push_back({fd, ++lastSerial_, now, now, RequestDecoder{}});
    if (ReadAvailable(connections_.back()) == ReadResult::kClosed) {
      Close(connections_.size() - 1);
      continue;
    }
    if (connections_.size() > limits_.maxConnections) EvictForNewcomer();
  }
  // Evictions above may have closed some of the new fds, and the kernel may
  // have handed their numbers out again: only what is open now counts.
  for (const Connection& c : connections_) {
    if (c.serial >= firstNewSerial) accepted.push_back(c.fd);
  }
  return accepted;
}

void ChannelServer::AnswerCompleteRequests() {
  for (;;) {
    const auto waiting = std::find_if(connections_.begin(), connections_.end(),
                                      [](const Connection& c) { return c.complete() && !c.answering; });
    if (waiting == connections_.end()) return;
    Answer(waiting->serial);
  }
}

ChannelServer::ReadResult ChannelServer::ReadAvailable(Connection& connection) {
  uint8_t chunk[4096];
  while (!connection.complete()) {
    const ssize_t n = recv(connection.fd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return ReadResult::kOpen;  // the rest comes later
    if (n <= 0) return ReadResult::kClosed;                  // peer gone before its request was complete
    connection.lastActivity = Clock::now();
    const auto status = connection.decoder.Feed(std::span<const uint8_t>(chunk, static_cast<std::size_t>(n)));
    if (status == RequestDecoder::Status::kMalformed) return ReadResult::kClosed;
  }
  return ReadResult::kComplete;
}

void ChannelServer::ReadOpenConnections() {
  for (std::size_t i = connections_.size(); i-- > 0;) {
    if (connections_[i].complete()) continue;
    if (ReadAvailable(connections_[i]) == ReadResult::kClosed) Close(i);
  }
}

// The victim is the connection furthest from a request: header-less before
// header-complete, then the one silent for longest. The newcomer itself is a
// candidate, so a flood of silent peers only ever displaces silent peers.
void ChannelServer::EvictForNewcomer() {
  std::size_t victim = connections_.size();
  for (std::size_t i = 0; i < connections_.size(); ++i) {
    const Connection& c = connections_[i];
    if (c.complete()) continue;
    if (victim == connections_.size()) {
      victim = i;
      continue;
    }
    const Connection& v = connections_[victim];
    const bool quieter =
        c.decoder.headerDone() == v.decoder.headerDone() ? c.lastActivity < v.lastActivity : !c.decoder.headerDone();
    if (quieter) victim = i;
  }
  // Every connection holds a complete request: refuse the newcomer.
  Close(victim < connections_.size() ? victim : connections_.size() - 1);
}

bool ChannelServer::ServiceConnection(int fd) {
  Connection* connection = Find(fd);
  if (!connection) return false;
  if (connection->answering) return true;
  switch (ReadAvailable(*connection)) {
    case ReadResult::kOpen: return true;
    case ReadResult::kComplete: Answer(connection->serial); return false;
    case ReadResult::kClosed: break;
  }
  Close(IndexOf(*connection));
  return false;
}

void ChannelServer::Answer(uint64_t serial) {
  Connection* connection = FindSerial(serial);
  connection->answering = true;
  if (onClose_) onClose_(connection->fd);
  // The handler may run a nested event loop that accepts or closes other
  // connections: copy the request out and look the connection up again.
  const ChannelMessage message = connection->decoder.message();
  const bool copiedData = message.number == WM_COPYDATA_MESSAGE;
  const bool subscribes = copiedData && message.lParam == kFeedSubscribeKind;
  if (copiedData && !subscribes) subscription_.Cancel();
  const int64_t result = handler_ ? handler_(message) : 0;
  connection = FindSerial(serial);
  if (!connection) return;
  const auto reply = EncodeReply(result);
  send(connection->fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (subscribes) {
    const int fd = connection->fd;
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(IndexOf(*connection)));
    subscription_.Replace(fd);
    return;
  }
  Close(IndexOf(*connection));
}

void ChannelServer::DropSilent() {
  const auto now = Clock::now();
  for (std::size_t i = connections_.size(); i-- > 0;) {
    if (!connections_[i].complete() && now - connections_[i].opened >= limits_.requestTimeout) Close(i);
  }
}

std::optional<ChannelServer::Clock::time_point> ChannelServer::NextSilenceDeadline() const {
  std::optional<Clock::time_point> next;
  for (const Connection& c : connections_) {
    if (c.complete()) continue;
    const auto due = c.opened + limits_.requestTimeout;
    if (!next || due < *next) next = due;
  }
  return next;
}

bool ChannelServer::IsOpen(int fd) const {
  return std::any_of(connections_.begin(), connections_.end(), [fd](const Connection& c) { return c.fd == fd; });
}

ChannelServer::Connection* ChannelServer::Find(int fd) {
  for (Connection& c : connections_) {
    if (c.fd == fd) return &c;
  }
  return nullptr;
}

ChannelServer::Connection* ChannelServer::FindSerial(uint64_t serial) {
  for (Connection& c : connections_) {
    if (c.serial == serial) return &c;
  }
  return nullptr;
}

std::size_t ChannelServer::IndexOf(const Connection& connection) const {
  return static_cast<std::size_t>(&connection - connections_.data());
}

void ChannelServer::Close(std::size_t index) {
  const int fd = connections_[index].fd;
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  if (onClose_) onClose_(fd);
  close(fd);
}

}  // namespace caldera
