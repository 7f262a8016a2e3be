/*
 * Builds one record per graphics card from names, links and small attribute files in sysfs.
 * ListDrmCards filters the directory through CardNumber and ReadCard fills in the rest by way of
 * the card's "device" link. A missing or malformed attribute leaves its field at the default, so a
 * card is listed even when little about it can be read.
 */
#include "sensors/gpu/drm_cards.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

#include "sensors/system_file.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

// "card3" -> 3; -1 for connectors, render nodes and anything else.
int CardNumber(std::string_view name) {
  constexpr std::string_view prefix = "card";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return -1;
  int number = -1;
  auto [end, error] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), number);
  // The whole rest of the name must be digits: "card0-HDMI-A-1" parses as 0 but stops at the dash,
  // so it is rejected. A number too large for int is rejected too.
  if (error != std::errc() || end != name.data() + name.size()) return -1;
  return number;
}

// A sysfs id attribute "0x10de" as a number.
std::optional<uint64_t> ReadHexAttribute(const fs::path& path) {
  auto text = ReadSysfsAttribute(path.string());
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  // from_chars does not accept a "0x" prefix even in base 16. "0x10de" becomes "10de" and yields
  // 4318.
  if (digits.starts_with("0x")) digits.remove_prefix(2);
  uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<uint64_t> ReadDecimalAttribute(const fs::path& path) {
  auto text = ReadSysfsAttribute(path.string());
  if (!text) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Any character after the digits gives nullopt, so the text must arrive without a trailing
  // newline.
  if (text->empty() || error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Reads the link text without resolving it, so "../../0000:01:00.0" gives "0000:01:00.0". A
// missing link gives an empty string instead of an exception.
std::string LinkName(const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  return ec ? std::string() : target.filename().string();
}

DrmCard ReadCard(const fs::path& folder, int number) {
  DrmCard card;
  card.number = number;
  const fs::path device = folder / "device";
  card.deviceName = LinkName(device);
  card.driver = LinkName(device / "driver");
  const auto vendor = ReadHexAttribute(device / "vendor");
  const auto id = ReadHexAttribute(device / "device");
  // The ids are taken as a pair or not at all. The range check keeps the casts from shortening a
  // value such as 0x110de to 0x10de.
  if (vendor && id && *vendor <= 0xffff && *id <= 0xffff) {
    card.hasPciIds = true;
    card.vendorId = static_cast<uint16_t>(*vendor);
    card.deviceId = static_cast<uint16_t>(*id);
  }
  card.vramBytes = ReadDecimalAttribute(device / "mem_info_vram_total").value_or(0);
  return card;
}

}  // namespace

std::vector<DrmCard> ListDrmCards(const SystemRoot& root) {
  std::vector<DrmCard> cards;
  for (const auto& entry : ListDirectory(root.Path("/sys/class/drm"))) {
    const int number = CardNumber(entry.path().filename().string());
    if (number >= 0) cards.push_back(ReadCard(entry.path(), number));
  }
  // Directory order is unspecified. Comparing numbers puts card10 after card2, which comparing
  // names would not.
  std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return cards;
}

}  // namespace caldera
