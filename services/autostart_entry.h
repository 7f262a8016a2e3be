#pragma once
// The XDG autostart entry that starts the program at logon, hidden in the
// tray: its text, and whether a given entry starts a given program. Exec is
// written and read by the Desktop Entry rules: an argument with a space or
// another reserved character is double-quoted with `"`, `` ` ``, `$` and `\`
// escaped inside, `%` is doubled, and the whole value takes the string
// escapes (`\\`, `\n`, `\t`, `\r`, `\s`).
#include <optional>
#include <string>
#include <vector>

namespace caldera {

inline constexpr const char* kAutostartFileName = "caldera.desktop";
inline constexpr const char* kAutostartArgument = "/tray";

std::string QuoteExecArgument(const std::string& argument);
// The Exec value's arguments; nothing when the quoting is broken.
std::optional<std::vector<std::string>> SplitExecValue(const std::string& value);

std::string FormatAutostartEntry(const std::string& programPath);

// The entry is in force (not Hidden, not switched off for GNOME) and its
// Exec starts programPath with "/tray".
bool EntryStartsProgram(const std::string& entryText, const std::string& programPath);

}  // namespace caldera
