#include "sensors/identity/smbios_table.h"

#include <string_view>
#include <vector>

#include "sensors/identity/identity_text.h"

namespace caldera {
namespace {

constexpr uint8_t kBaseboardType = 2;
constexpr uint8_t kEndOfTableType = 127;
constexpr std::size_t kManufacturerOffset = 4;
constexpr std::size_t kProductOffset = 5;

struct Structure {
  std::size_t start = 0;  // offset of the type byte
  std::size_t formattedLength = 0;
  std::vector<std::string_view> strings;  // the terminated strings, in order
  std::size_t end = 0;                    // offset of the zero that ends the string set
};

// Reads the structure at u. Returns nullopt when its formatted area runs
// past the table. When the string set is cut off by the end of the table,
// only the strings that were terminated are kept and end is table.size().
std::optional<Structure> ReadStructure(std::span<const uint8_t> table, std::size_t u) {
  if (u + 1 >= table.size()) return std::nullopt;
  Structure s;
  s.start = u;
  s.formattedLength = table[u + 1];
  if (u + s.formattedLength > table.size()) return std::nullopt;
  std::size_t p = u + s.formattedLength;
  if (p < table.size() && table[p] == 0) ++p;  // a structure without strings
  while (p < table.size() && table[p] != 0) {
    std::size_t stop = p;
    while (stop < table.size() && table[stop] != 0) ++stop;
    if (stop == table.size()) {  // unterminated: not a string
      p = stop;
      break;
    }
    s.strings.emplace_back(reinterpret_cast<const char*>(table.data() + p), stop - p);
    p = stop + 1;
  }
  s.end = p;
  return s;
}

// String number `offset` of the structure names, under the rule that the
// formatted area must hold that byte and the number must be 1..count.
std::string StructureString(std::span<const uint8_t> table, const Structure& s, std::size_t offset) {
  if (s.formattedLength <= offset) return {};
  const uint8_t number = table[s.start + offset];
  if (number == 0 || number > s.strings.size()) return {};
  return Latin1ToUtf8(s.strings[number - 1]);
}

}  // namespace

std::optional<BaseboardStrings> FindBaseboard(std::span<const uint8_t> table) {
  if (table.size() <= 4) return std::nullopt;
  std::size_t u = 0;
  for (;;) {
    const auto s = ReadStructure(table, u);
    if (!s) return std::nullopt;
    const uint8_t type = table[s->start];
    if (type == kBaseboardType) {
      return BaseboardStrings{StructureString(table, *s, kManufacturerOffset),
                              StructureString(table, *s, kProductOffset)};
    }
    if (type == kEndOfTableType || s->end + 5 >= table.size()) return std::nullopt;
    u = s->end + 1;
  }
}

}  // namespace caldera
