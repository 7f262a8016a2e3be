#pragma once
// Strict UTF-8 decoding, shared by the settings store (which refuses texts the
// XML reader would reject) and the registry file (which stores UTF-16).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace caldera {

// Decodes the character starting at text[i] and moves i past it. False, with i
// unchanged, for a malformed sequence: a stray or missing continuation byte, a
// truncated or overlong encoding, a surrogate, or a code point above U+10FFFF.
bool DecodeUtf8Char(std::string_view text, size_t& i, uint32_t& point);

}  // namespace caldera
