#pragma once
// The per-user Unix socket that carries the program's messages. Only peers
// running as the same user are served or trusted.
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

// Every client call below connects without blocking and gives up at its
// time-out, also when the listener's backlog is full and it never accepts.

// Why a client call got no answer from a server of this user.
enum class ChannelFailure {
  kNobody,     // nothing takes connections at the path (by the deadline)
  kOtherUser,  // the socket there belongs to another user
  kNoReply,    // the server took the connection, but no reply came in time
};

// A connected, non-blocking socket to a server of this user at path, or -1
// when none took the connection by deadline; failure, when given, then says
// why. The caller closes it.
int ConnectToChannel(const std::string& path, ChannelServer::Clock::time_point deadline,
                     ChannelFailure* failure = nullptr);
// Sends message on a connection from ConnectToChannel and waits until
// deadline for its reply.
std::optional<int64_t> RequestOnConnection(int fd, const ChannelMessage& message,
                                           ChannelServer::Clock::time_point deadline);

// Sends one message to the server at path and waits up to timeout, counted
// from the call, for its reply. nullopt when nobody listens there, the server
// runs as another user, or no reply came in time; failure, when given, then
// says which.
std::optional<int64_t> SendChannelMessage(const std::string& path, const ChannelMessage& message,
                                          std::chrono::milliseconds timeout, ChannelFailure* failure = nullptr);

inline constexpr std::chrono::milliseconds kConnectProbeTimeout{500};

// True when a server of the same user takes a connection at path within timeout.
bool ChannelAcceptsConnections(const std::string& path,
                               std::chrono::milliseconds timeout = kConnectProbeTimeout);

}  // namespace caldera
