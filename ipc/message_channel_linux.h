#pragma once
// The server of the per-user Unix socket that carries the program's messages
// (the client's side is channel_client_linux.h). Only peers running as the
// same user are served.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ipc/feed_subscription_linux.h"
#include "ipc/message_channel.h"

namespace caldera {

// How much one server holds and for how long; the defaults suit the program,
// tests shorten them.
struct ChannelLimits {
  // A connection that has not delivered its whole request by then is dropped.
  std::chrono::milliseconds requestTimeout{5000};
  // Open connections at most; a newcomer beyond that evicts one (see below).
  std::size_t maxConnections = 16;
  // Connections taken from the backlog in one call to AcceptPending, so that a
  // flood of connections cannot keep the event loop from its other work.
  std::size_t acceptBatch = 16;
};

// Answers one request per connection. Everything is non-blocking, so an event
// loop watches listenFd() and the fds of open connections and calls in here.
// A copied-data message (number 74) of data kind 1 is answered and then keeps
// its connection as the feed subscription, replacing the one before; a
// copied-data message of any other kind ends the subscription before its
// handler runs.
class ChannelServer {
 public:
  using Handler = std::function<int64_t(const ChannelMessage&)>;
  using Clock = std::chrono::steady_clock;

  ChannelServer() = default;
  explicit ChannelServer(ChannelLimits limits) : limits_(limits) {}
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;
  ~ChannelServer();  // closes every socket and removes the socket file

  // Binds and listens at path. A socket file left there by a crashed run is
  // replaced; any other kind of file is left alone and false returned. Call
  // only while holding the instance lock, which makes the path ours.
  bool Listen(const std::string& path);
  int listenFd() const { return listenFd_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Reads what the open connections have sent since, then accepts up to
  // limits().acceptBatch waiting connections and reads what each has sent so
  // far; peers of another user are closed at once. When more than
  // maxConnections are open, one without a complete request is evicted: first
  // those that have not sent a whole header, among them the idlest. A
  // connection holding a complete request is never evicted; when every one
  // does, the newcomer is refused. Returns the fds of the new connections that
  // are still open. The caller watches each, then calls
  // AnswerCompleteRequests(), since a request may have come whole already.
  std::vector<int> AcceptPending();
  // Runs the handler for every connection whose whole request is in, sends
  // each reply and closes the connection.
  void AnswerCompleteRequests();
  // Reads what arrived on a connection. Once a whole request is in, runs the
  // handler, sends the reply and closes the connection. Returns false when the
  // connection is closed (answered, malformed, gone, or not open), true while
  // it stays open (the rest of the request comes later, or its answer is
  // being prepared).
  bool ServiceConnection(int fd);
  // Closes the connections whose request did not arrive in time. AcceptPending
  // does this too; an event loop also calls it at NextSilenceDeadline(), so a
  // silent peer is dropped when no other connection comes.
  void DropSilent();
  std::optional<Clock::time_point> NextSilenceDeadline() const;

  // The subscribed connection is not among the open connections: it is not
  // read, not timed out and not evicted.
  FeedSubscription& feedSubscription() { return subscription_; }

  std::size_t openConnections() const { return connections_.size(); }
  bool IsOpen(int fd) const;
  const ChannelLimits& limits() const { return limits_; }

  // Called with each fd the server no longer reads from: before it closes the
  // fd, and when the fd's request is whole (while the handler runs, the peer
  // may close or send more, which must not wake the event loop over and
  // over). The event loop stops watching the fd at once. May come twice for
  // one connection.
  void SetCloseListener(std::function<void(int)> listener) { onClose_ = std::move(listener); }

 private:
  struct Connection {
    int fd;
    uint64_t serial;  // tells a reused fd number from the connection it replaced
    Clock::time_point opened;
    Clock::time_point lastActivity;
    RequestDecoder decoder;
    bool answering = false;  // the handler runs for this request
    bool complete() const { return decoder.status() == RequestDecoder::Status::kComplete; }
  };
  enum class ReadResult { kOpen, kComplete, kClosed };

  ReadResult ReadAvailable(Connection& connection);
  void ReadOpenConnections();
  void Answer(uint64_t serial);
  void EvictForNewcomer();
  Connection* Find(int fd);
  Connection* FindSerial(uint64_t serial);
  std::size_t IndexOf(const Connection& connection) const;
  void Close(std::size_t index);

  ChannelLimits limits_;
  int listenFd_ = -1;
  std::string path_;
  Handler handler_;
  std::function<void(int)> onClose_;
  std::vector<Connection> connections_;
  uint64_t lastSerial_ = 0;
  FeedSubscription subscription_;
};

}  // namespace caldera
