/*
 * Takes the length from the lead byte, gathers the payload bits, then checks the range; i and
 * point are written only on success.
 */
#include "base/utf8_decode.h"

namespace caldera {

bool DecodeUtf8Char(std::string_view text, size_t& i, uint32_t& point) {
  if (i >= text.size()) return false;
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || text.size() - i < length) return false;
  // For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9.
  uint32_t decoded = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    decoded = (decoded << 6) | (next & 0x3F);
  }
  static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (decoded < kMinForLength[length] || decoded > 0x10FFFF || (decoded >= 0xD800 && decoded <= 0xDFFF)) {
    return false;
  }
  point = decoded;
  i += length;
  return true;
}

}  // namespace caldera
