#pragma once
// The display name of a disk: its model with the maker translations and brand
// prefix, followed by its capacity in decimal gigabytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace caldera {

// Removes trailing white space (space, tab, newline, carriage return, NUL).
std::string TrimTrailingSpace(std::string_view text);

// vendor + product (each trimmed at the end); every "SEAGATE" becomes "希捷"
// and every "SAMSUNG" "三星" (case-sensitive); a model beginning with "ST"
// gets the prefix "希捷 ", "WD" "西部数据 ", "HDS" "日立 ".
std::string MakeDiskModelName(std::string_view vendor, std::string_view product);

// "(%dGB)" of bytes divided by 1000 three times (integer division).
std::string MakeDiskSizeText(uint64_t bytes);

}  // namespace caldera
