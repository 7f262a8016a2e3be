/*
 * Turns the text of /proc/ioports into a list of port regions and answers questions about it.
 * Parse cuts the text into lines, and ParseLine yields a region or nothing for each. The queries
 * then scan that list: Claimed compares addresses and passes over owners that are mere windows,
 * while SuperIODriver compares owner names alone, so it still works when the addresses are hidden.
 */
#include "sensors/superio/io_port_claims.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace caldera {
namespace {

constexpr std::array<std::string_view, 7> kSuperIODrivers = {"nct6775", "nct6683",   "it87",    "f71882fg",
                                                             "f71805f", "w83627ehf", "w83627hf"};
// Owners that only describe an address window, not a user of the ports.
constexpr std::array<std::string_view, 3> kContainerPrefixes = {"PCI Bus", "pnp ", "reserved"};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseHex(std::string_view s, uint32_t& out) {
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  // The end check rejects trailing characters: "02g5" parses as 02, stops at the g and fails.
  return !s.empty() && error == std::errc() && end == s.data() + s.size();
}

std::optional<IoPortRegion> ParseLine(std::string_view line) {
  // The separator includes its spaces, so the colon inside an owner such as "PCI Bus 0000:00" does
  // not split the line.
  const size_t colon = line.find(" : ");
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view range = Trim(line.substr(0, colon));
  const size_t dash = range.find('-');
  IoPortRegion region;
  if (dash == std::string_view::npos || !ParseHex(range.substr(0, dash), region.first) ||
      !ParseHex(range.substr(dash + 1), region.last) || region.last < region.first) {
    return std::nullopt;
  }
  region.owner = std::string(Trim(line.substr(colon + 3)));
  return region;
}

bool IsContainer(std::string_view owner) {
  return std::any_of(kContainerPrefixes.begin(), kContainerPrefixes.end(),
                     [&](std::string_view prefix) { return owner.starts_with(prefix); });
}

}  // namespace

bool IsSuperIODriverName(std::string_view owner) {
  return std::find(kSuperIODrivers.begin(), kSuperIODrivers.end(), owner) != kSuperIODrivers.end();
}

IoPortClaims IoPortClaims::Parse(std::string_view text) {
  IoPortClaims claims;
  claims.read_ = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (auto region = ParseLine(text.substr(0, end))) claims.regions_.push_back(std::move(*region));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // Hidden means at least one region and every region at 0-0; an empty list does not count as
  // hidden.
  claims.addressesHidden_ =
      !claims.regions_.empty() && std::all_of(claims.regions_.begin(), claims.regions_.end(),
                                              [](const IoPortRegion& r) { return r.first == 0 && r.last == 0; });
  return claims;
}

bool IoPortClaims::Claimed(uint32_t first, uint32_t last) const {
  return std::any_of(regions_.begin(), regions_.end(), [&](const IoPortRegion& r) {
    // Two inclusive ranges overlap when each starts no later than the other ends: 0x295-0x296
    // against 0x290-0x297 passes both tests.
    return r.first <= last && first <= r.last && !IsContainer(r.owner);
  });
}

std::optional<std::string> IoPortClaims::SuperIODriver() const {
  for (const auto& r : regions_) {
    if (IsSuperIODriverName(r.owner)) return r.owner;
  }
  return std::nullopt;
}

}  // namespace caldera
