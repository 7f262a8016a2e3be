/*
 * Searches a lower-cased copy of the description for the marker, then for the opening tag after
 * it, then for the closing tag, and returns the text between them. A missing piece gives an empty
 * name.
 */
#include "services/upgrade_description.h"

#include "base/ascii.h"

namespace caldera {
namespace {

constexpr std::string_view kSuiteMarker = "<ksup>";
constexpr std::string_view kInstallFileOpen = "<installfile>";
constexpr std::string_view kInstallFileClose = "</installfile>";

bool UsableInRequest(std::string_view name) {
  for (const char c : name) {
    // Unsigned, so that bytes from 0x80 up compare as large values and pass, instead of as
    // negative ones below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string FindInstallFileName(std::string_view description) {
  description = description.substr(0, kUpgradeDescriptionMaxBytes);
  // Without a zero byte find gives npos, and substr then keeps the whole text.
  const std::string text = LowerAsciiCopy(description.substr(0, description.find('\0')));
  const size_t marker = text.find(kSuiteMarker);
  if (marker == std::string::npos) return {};
  const size_t open = text.find(kInstallFileOpen, marker);
  if (open == std::string::npos) return {};
  const size_t nameStart = open + kInstallFileOpen.size();
  const size_t close = text.find(kInstallFileClose, nameStart);
  if (close == std::string::npos) return {};
  std::string name = text.substr(nameStart, close - nameStart);
  return UsableInRequest(name) ? name : std::string{};
}

}  // namespace caldera
