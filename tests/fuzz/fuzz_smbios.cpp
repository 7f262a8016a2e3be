// Feeds arbitrary bytes to the SMBIOS structure walker as a raw table. The
// walker must end on every input without reading outside it, and whatever it
// returns must be well-formed text with no part of a cut-off string.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "sensors/identity/board_name.h"
#include "sensors/identity/smbios_table.h"

namespace {

bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// Every string the walker returns came from a terminated run in the table.
bool TerminatedInTable(const std::string& utf8, std::span<const uint8_t> table) {
  if (utf8.empty()) return true;
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += char(c);
    } else {
      latin1 += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  latin1 += '\0';
  const std::string haystack(table.begin(), table.end());
  return haystack.find(latin1) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so reading one byte past the end is caught.
  const std::vector<uint8_t> table(data, data + size);
  const auto board = caldera::FindBaseboard(table);
  if (!board) return 0;
  if (!IsValidUtf8(board->manufacturer) || !IsValidUtf8(board->product)) std::abort();
  if (!TerminatedInTable(board->manufacturer, table) || !TerminatedInTable(board->product, table)) std::abort();
  const std::string text = caldera::FormatBoardName(board->manufacturer, board->product);
  // Removing pairs left to right leaves at most one space of any run.
  if (text.find("  ") != std::string::npos) std::abort();
  return 0;
}
