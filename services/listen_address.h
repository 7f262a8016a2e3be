#pragma once
// The address the metrics endpoint listens on, as the user names it:
// "127.0.0.1:9757", "0.0.0.0:9757", "[::1]:9757". Only a literal address and
// a port are taken, so the text never reaches the web server's own option
// syntax (lists, TLS and redirect markers).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace caldera {

inline constexpr const char* kDefaultMetricsAddress = "127.0.0.1:9757";

struct ListenAddress {
  std::string host;  // "127.0.0.1", "::1" (without brackets)
  bool ipv6 = false;
  uint16_t port = 0;  // 0: any free port

  // "127.0.0.1:9757", "[::1]:9757": the form it was named in.
  std::string Text() const { return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port); }
  // 127.0.0.0/8 and ::1: reachable from this machine only.
  bool Loopback() const;
};

// None for anything but an IPv4 dotted quad or a bracketed IPv6 literal,
// a colon, and a decimal port 0-65535.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

}  // namespace caldera
