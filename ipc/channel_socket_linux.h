#pragma once
// What both ends of the per-user socket share: its address and the check that
// the peer runs as this user.
#include <sys/un.h>

#include <optional>
#include <string>

namespace caldera {

// The Unix socket address of path; nullopt when path is empty or too long.
std::optional<sockaddr_un> ChannelSocketAddress(const std::string& path);
// True when the process at the other end of the connected socket fd runs as
// this process's effective user.
bool PeerIsSameUser(int fd);

}  // namespace caldera
