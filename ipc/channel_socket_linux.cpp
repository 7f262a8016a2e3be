/*
 * Builds the address for a Unix socket path and compares the peer's user with this process's.
 */
#include "ipc/channel_socket_linux.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace caldera {

std::optional<sockaddr_un> ChannelSocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as the array is refused too, because the copy below adds the terminating NUL:
  // of Linux's 108 bytes, 107 can be path.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  // A failed lookup counts as another user.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid();
}

}  // namespace caldera
