#pragma once
// A bare HTTP/1.1 client over a real TCP socket, for the metrics endpoint's
// tests: the request is sent byte for byte as given, and the reply read until
// the server closes, within a time limit.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace caldera::testing {

// A port nobody listens on now (the kernel's choice for a socket bound to 0).
inline int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// A connected socket to 127.0.0.1:port, or -1.
inline int ConnectLocal(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A connected socket to 127.0.0.1:port, or -1 when the connection is not
// taken within timeout (a full listen queue leaves the handshake pending).
inline int ConnectLocalWithin(int port, std::chrono::milliseconds timeout) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int error = 0;
  socklen_t size = sizeof error;
  pollfd watch{fd, POLLOUT, 0};
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
      (errno != EINPROGRESS || poll(&watch, 1, int(timeout.count())) != 1 ||
       getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Everything the server sends until it closes, or what came before timeout.
inline std::string ReadUntilClosed(int fd, std::chrono::milliseconds timeout) {
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, int(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, std::size_t(n));
  }
  return reply;
}

struct HttpReply {
  int status = 0;  // 0: no reply in time
  std::string headers;
  std::string body;
};

inline HttpReply ParseReply(const std::string& text) {
  HttpReply reply;
  if (text.size() < 12 || !text.starts_with("HTTP/1.")) return reply;
  reply.status = std::stoi(text.substr(9, 3));
  const std::size_t end = text.find("\r\n\r\n");
  reply.headers = text.substr(0, end);
  if (end != std::string::npos) reply.body = text.substr(end + 4);
  return reply;
}

inline HttpReply SendRaw(int port, const std::string& request,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  const int fd = ConnectLocal(port);
  if (fd < 0) return {};
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  const HttpReply reply = ParseReply(ReadUntilClosed(fd, timeout));
  close(fd);
  return reply;
}

inline HttpReply Get(int port, const std::string& path,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  return SendRaw(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", timeout);
}

}  // namespace caldera::testing
