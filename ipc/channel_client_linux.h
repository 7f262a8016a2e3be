#pragma once
// The client's side of the per-user socket: one request, one reply. Every
// call connects without blocking and gives up at its time-out, also when the
// listener's backlog is full and it never accepts. Only a server running as
// the same user is trusted.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ipc/message_channel.h"

namespace caldera {

using ChannelClock = std::chrono::steady_clock;

// Why a client call got no answer from a server of this user.
enum class ChannelFailure {
  kNobody,     // nothing takes connections at the path (by the deadline)
  kOtherUser,  // the socket there belongs to another user
  kNoReply,    // the server took the connection, but no reply came in time
};

// A connected, non-blocking socket to a server of this user at path, or -1
// when none took the connection by deadline; failure, when given, then says
// why. The caller closes it.
int ConnectToChannel(const std::string& path, ChannelClock::time_point deadline, ChannelFailure* failure = nullptr);
// Sends message on a connection from ConnectToChannel and waits until
// deadline for its reply.
std::optional<int64_t> RequestOnConnection(int fd, const ChannelMessage& message, ChannelClock::time_point deadline);

// Sends one message to the server at path and waits up to timeout, counted
// from the call, for its reply. nullopt when nobody listens there, the server
// runs as another user, or no reply came in time; failure, when given, then
// says which.
std::optional<int64_t> SendChannelMessage(const std::string& path, const ChannelMessage& message,
                                          std::chrono::milliseconds timeout, ChannelFailure* failure = nullptr);

inline constexpr std::chrono::milliseconds kConnectProbeTimeout{500};

// True when a server of the same user takes a connection at path within timeout.
bool ChannelAcceptsConnections(const std::string& path, std::chrono::milliseconds timeout = kConnectProbeTimeout);

}  // namespace caldera
