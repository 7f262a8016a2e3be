#pragma once
// A walker over a raw SMBIOS structure table (the bytes of
// /sys/firmware/dmi/tables/DMI), safe on any byte sequence: truncated
// tables, string numbers past the end and missing terminators only end the
// walk or leave a string empty.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace caldera {

// The two strings of the baseboard structure (type 2), each byte taken as
// one character and written as UTF-8. A string whose number is 0, past the
// structure's strings, or outside its formatted length is empty.
struct BaseboardStrings {
  std::string manufacturer;
  std::string product;
  bool operator==(const BaseboardStrings&) const = default;
};

// The first baseboard structure of the table; nullopt when the table holds
// none before its end-of-table structure (type 127) or its last whole
// structure. Tables of 4 bytes or less are not walked.
std::optional<BaseboardStrings> FindBaseboard(std::span<const uint8_t> table);

}  // namespace caldera
