/*
 * Splits the text into host and port, checks each by its form alone without any name lookup, and
 * keeps the host as it was written, without brackets. ParseListenAddress tries the IPv6 check only
 * for a bracketed host and the IPv4 check for any other.
 */
#include "services/listen_address.h"

#include <charconv>

namespace caldera {
namespace {

// Five digits are enough for 65535 and keep the value far from overflow. The end check refuses
// trailing text such as "80a"; signs and spaces are refused too, while leading zeros pass.
template <typename T>
std::optional<T> DecimalNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsIpv4(std::string_view host) {
  int parts = 0;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (part.size() > 3) return false;
    const auto number = DecimalNumber<unsigned>(part);
    if (!number || *number > 255) return false;
    // Counted so that "127.0.1" fails with 3 parts; an empty part, as in "1..2.3", has already
    // failed as a number.
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// Hexadecimal groups, colons and at most one "::"; an embedded IPv4 tail is
// not taken.
bool IsIpv6(std::string_view host) {
  // The longest form is 8 groups of 4 digits with 7 colons: 32 + 7 = 39.
  if (host.empty() || host.size() > 39) return false;
  int groupLength = 0;
  for (char c : host) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (hex) {
      if (++groupLength > 4) return false;
    } else if (c == ':') {
      groupLength = 0;
    } else {
      return false;
    }
  }
  const std::size_t doubleColon = host.find("::");
  // The second search starts one character on, so it also finds the overlapping pair in ":::".
  if (doubleColon != std::string_view::npos && host.find("::", doubleColon + 1) != std::string_view::npos) return false;
  return host.find(":::") == std::string_view::npos;
}

}  // namespace

bool ListenAddress::Loopback() const {
  if (ipv6) return host == "::1";
  return host.starts_with("127.");
}

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
  // The last colon is the one before the port, as an IPv6 host has colons of its own: "[::1]:9757"
  // splits into "[::1]" and "9757".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto port = DecimalNumber<uint32_t>(text.substr(colon + 1));
  if (!port || *port > 65535) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  ListenAddress address;
  address.port = static_cast<uint16_t>(*port);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (!IsIpv6(host)) return std::nullopt;
    address.ipv6 = true;
  } else if (!IsIpv4(host)) {
    return std::nullopt;
  }
  address.host = std::string(host);
  return address;
}

}  // namespace caldera
