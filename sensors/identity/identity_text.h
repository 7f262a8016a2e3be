#pragma once
// Small text rules shared by the processor and mainboard names.
#include <string>
#include <string_view>

namespace caldera {

// Removes every pair of consecutive spaces, left to right without overlap:
// two spaces vanish, three become one, five become one.
std::string RemoveDoubleSpaces(std::string_view text);

// Firmware strings carry one character per byte: each byte is taken as the
// character with that code (Latin-1) and written as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// The text without leading and trailing spaces, tabs and line ends.
std::string_view TrimWhitespace(std::string_view text);

}  // namespace caldera
