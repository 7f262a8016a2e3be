#pragma once
// The per-user Unix socket that carries the program's messages. Only peers
// running as the same user are served or trusted.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ipc/message_channel.h"

namespace caldera {

// Answers one request per connection. Everything is non-blocking, so an event
// loop watches listenFd() and the fds of open connections and calls in here.
class ChannelServer {
 public:
  using Handler = std::function<int64_t(const ChannelMessage&)>;

  ChannelServer() = default;
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;
  ~ChannelServer();  // closes every socket and removes the socket file

  // Binds and listens at path. A socket file left there by a crashed run is
  // replaced; any other kind of file is left alone and false returned. Call
  // only while holding the instance lock, which makes the path ours.
  bool Listen(const std::string& path);
  int listenFd() const { return listenFd_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Accepts waiting connections; peers of another user are closed at once.
  // Returns the fds of the new connections.
  std::vector<int> AcceptPending();
  // Reads what arrived on a connection. Once a whole request is in, runs the
  // handler, sends the reply and closes the connection. Returns false when the
  // connection is closed (answered, malformed, or gone).
  bool ServiceConnection(int fd);
  std::size_t openConnections() const { return connections_.size(); }

  // A connection is dropped when it has not delivered its request in time, or
  // the oldest one when too many are open.
  static constexpr auto kRequestTimeout = std::chrono::seconds(5);
  static constexpr std::size_t kMaxConnections = 16;

  // Called with each fd this server closes, so the event loop can forget it.
  void SetCloseListener(std::function<void(int)> listener) { onClose_ = std::move(listener); }

 private:
  struct Connection {
    int fd;
    uint64_t serial;  // tells a reused fd number from the connection it replaced
    std::chrono::steady_clock::time_point opened;
    RequestDecoder decoder;
  };
  Connection* Find(int fd);
  void Close(std::size_t index);
  void DropStale();

  int listenFd_ = -1;
  std::string path_;
  Handler handler_;
  std::function<void(int)> onClose_;
  std::vector<Connection> connections_;
  uint64_t lastSerial_ = 0;
};

// Sends one message to the server at path and waits up to timeout for its
// reply. nullopt when nobody listens there, the server runs as another user,
// or no reply came in time.
std::optional<int64_t> SendChannelMessage(const std::string& path, const ChannelMessage& message,
                                          std::chrono::milliseconds timeout);

// True when a server of the same user accepts connections at path.
bool ChannelAcceptsConnections(const std::string& path);

}  // namespace caldera
