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

// A connected, non-blocking socket to a server of this user at path, or -1
// when none took the connection by deadline. The caller closes it.
int ConnectToChannel(const std::string& path, ChannelClock::time_point deadline);
// Sends message on a connection from ConnectToChannel and waits until
// deadline for its reply.
std::optional<int64_t> RequestOnConnection(int fd, const ChannelMessage& message, ChannelClock::time_point deadline);

// Sends one message to the server at path and waits up to timeout, counted
// from the call, for its reply. nullopt when nobody listens there, the server
// runs as another user, or no reply came in time.
std::optional<int64_t> SendChannelMessage(const std::string& path, const ChannelMessage& message,
                                          std::chrono::milliseconds timeout);

inline constexpr std::chrono::milliseconds kConnectProbeTimeout{500};

// True when a server of the same user takes a connection at path within timeout.
bool ChannelAcceptsConnections(const std::string& path, std::chrono::milliseconds timeout = kConnectProbeTimeout);

}  // namespace caldera
