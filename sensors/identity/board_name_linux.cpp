/*
 * Reads the mainboard's maker and model, trying the raw SMBIOS table first and the kernel's DMI
 * attribute files second. Both paths end in FormatBoardName, so the text has the same form
 * whichever source supplied it. The reason for passing over the table is recorded even when the
 * attributes then succeed.
 */
#include "sensors/identity/board_name.h"

#include <cstdint>
#include <span>

#include "sensors/identity/identity_text.h"
#include "sensors/identity/smbios_table.h"
#include "sensors/system_file.h"

namespace caldera {
namespace {

constexpr const char* kSmbiosTablePath = "/sys/firmware/dmi/tables/DMI";

std::optional<BaseboardStrings> ReadTableBaseboard(const SystemRoot& root, std::string* error) {
  std::string table;
  std::string reason;
  if (!ReadWholeFile(root.Path(kSmbiosTablePath), table, &reason)) {
    // Compares the exact wording ReadWholeFile reports; if that wording changes, the hint about
    // root disappears.
    if (reason == "permission denied") reason += " (readable by root only)";
    if (error != nullptr) *error = std::string(kSmbiosTablePath) + ": " + reason;
    return std::nullopt;
  }
  // The span borrows the bytes of table without copying them, so table must stay alive and
  // unchanged during the search.
  auto board = FindBaseboard(std::span(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
  if (!board && error != nullptr) *error = std::string(kSmbiosTablePath) + ": no baseboard structure";
  return board;
}

// The attribute's value without the kernel's line end; nullopt when unreadable.
std::optional<std::string> ReadDmiAttribute(const SystemRoot& root, const char* name) {
  std::string value;
  if (!ReadWholeFile(root.Path(std::string("/sys/class/dmi/id/") + name), value)) return std::nullopt;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return Latin1ToUtf8(value);
}

}  // namespace

BoardNameSource ReadBoardNameFrom(const SystemRoot& root, std::string& text, std::string* tableError) {
  if (auto board = ReadTableBaseboard(root, tableError)) {
    text = FormatBoardName(board->manufacturer, board->product);
    return BoardNameSource::kSmbiosTable;
  }
  const auto vendor = ReadDmiAttribute(root, "board_vendor");
  const auto product = ReadDmiAttribute(root, "board_name");
  // One readable attribute is enough: with only board_name present, the maker is passed on as an
  // empty string.
  if (!vendor && !product) return BoardNameSource::kNone;
  text = FormatBoardName(vendor.value_or(""), product.value_or(""));
  return BoardNameSource::kDmiAttributes;
}

bool ReadBoardName(const SystemRoot& root, std::string& text) {
  return ReadBoardNameFrom(root, text) != BoardNameSource::kNone;
}

}  // namespace caldera
