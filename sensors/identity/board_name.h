#pragma once
// The mainboard's display name: maker (Chinese name for well-known makers),
// one space, model.
#include <string>
#include <string_view>

#include "sensors/system_root.h"

namespace caldera {

// MapManufacturerName(manufacturer) + " " + product, then RemoveDoubleSpaces.
std::string FormatBoardName(std::string_view manufacturer, std::string_view product);

enum class BoardNameSource {
  kNone,          // neither source could be read
  kSmbiosTable,   // the raw table /sys/firmware/dmi/tables/DMI (root only)
  kDmiAttributes  // /sys/class/dmi/id/board_vendor and board_name
};

// Reads the baseboard's maker and model from the raw SMBIOS table when it is
// readable and holds a baseboard structure, else from the kernel's DMI
// attributes (a missing one counts as empty). Sets text and returns the
// source used; returns kNone and leaves text unchanged when neither is
// readable. tableError, when given, receives why the table was not used.
BoardNameSource ReadBoardNameFrom(const SystemRoot& root, std::string& text, std::string* tableError = nullptr);

// ReadBoardNameFrom without the source: true when a source was read.
bool ReadBoardName(const SystemRoot& root, std::string& text);

}  // namespace caldera
