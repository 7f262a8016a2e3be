/*
 * Rewrites PCI bus ids by taking hex fields off the front of the text one by one and printing them
 * back at fixed widths.
 */
#include "sensors/gpu/pci_address.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace caldera {
namespace {

// Parses hex digits up to the delimiter (or the end when delimiter is 0).
bool TakeHex(std::string_view& text, char delimiter, unsigned long& value) {
  const size_t end = delimiter == 0 ? text.size() : text.find(delimiter);
  // Eight digits at most, so the value fits in 32 bits.
  if (end == 0 || end == std::string_view::npos || end > 8) return false;
  auto [stop, error] = std::from_chars(text.data(), text.data() + end, value, 16);
  // Parsing must reach the delimiter, which refuses a field such as "0g".
  if (error != std::errc() || stop != text.data() + end) return false;
  text.remove_prefix(delimiter == 0 ? end : end + 1);
  return true;
}

}  // namespace

std::optional<std::string> NormalisePciAddress(std::string_view busId) {
  while (!busId.empty() && (busId.back() == '\0' || busId.back() == ' ' || busId.back() == '\n'))
    busId.remove_suffix(1);
  unsigned long domain = 0, bus = 0, device = 0, function = 0;
  // Two colons mean a domain is present; "0A:00.0" has one, so domain stays 0 and the result is
  // "0000:0a:00.0".
  const bool hasDomain = std::count(busId.begin(), busId.end(), ':') == 2;
  if (hasDomain && !TakeHex(busId, ':', domain)) return std::nullopt;
  if (!TakeHex(busId, ':', bus) || !TakeHex(busId, '.', device) || !TakeHex(busId, 0, function)) return std::nullopt;
  if (domain > 0xffffffff || bus > 0xff || device > 0x1f || function > 7) return std::nullopt;
  char text[32];
  // The width 4 is a minimum: domain 0x10000 prints as five digits.
  std::snprintf(text, sizeof text, "%04lx:%02lx:%02lx.%lx", domain, bus, device, function);
  return text;
}

}  // namespace caldera
