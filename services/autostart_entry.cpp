/*
 * Writes the desktop entry that starts the program at logon, and reads an entry back to tell
 * whether it does so. Writing quotes the Exec arguments first and applies the string escapes last;
 * reading undoes these layers in the opposite order, escapes first and quoting second. The two
 * sides have to stay mirror images, or an entry written here would no longer be recognised.
 */
#include "services/autostart_entry.h"

#include <map>
#include <string_view>

#include "model/user_texts.h"

namespace caldera {
namespace {

// An argument holding one of these characters has to be quoted. The percent sign is not among
// them, because it is doubled with or without quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string EscapeString(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeString(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has no partner and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (const char c = value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown pair keeps its backslash, since it may belong to the quoting layer: \$ passes
      // through here whole and only SplitExecValue turns it into $.
      default: out += '\\'; out += c;
    }
  }
  return out;
}

std::string DoublePercent(const std::string& argument) {
  std::string out;
  for (const char c : argument) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Keys of the [Desktop Entry] group; other groups and comments are skipped.
std::map<std::string, std::string> MainGroup(std::string_view text) {
  std::map<std::string, std::string> keys;
  bool inMain = false;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // The last line may lack its newline. That case is handled apart because npos + 1 wraps to 0,
    // which would remove nothing and loop for ever.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inMain = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inMain || equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    keys.emplace(std::string(key), std::string(value));  // the first one counts
  }
  return keys;
}

bool IsTrue(const std::map<std::string, std::string>& keys, const std::string& key) {
  const auto it = keys.find(key);
  return it != keys.end() && it->second == "true";
}

}  // namespace

std::string QuoteExecArgument(const std::string& argument) {
  // An empty argument is quoted as well, as it would otherwise vanish between the separating
  // spaces.
  const bool plain = !argument.empty() && argument.find_first_of(kReserved) == std::string::npos;
  if (plain) return DoublePercent(argument);
  std::string quoted = "\"";
  for (const char c : argument) {
    if (kEscapedInQuotes.find(c) != std::string_view::npos) quoted += '\\';
    quoted += c;
  }
  return DoublePercent(quoted + "\"");
}

std::optional<std::vector<std::string>> SplitExecValue(const std::string& value) {
  const std::string text = UnescapeString(value);
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < text.size() && kEscapedInQuotes.find(text[i + 1]) != std::string_view::npos) {
        // Only the four characters that QuoteExecArgument escapes lose their backslash; before any
        // other character the backslash is kept as text.
        current += text[++i];
      } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
        current += text[++i];
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      // The opening quote alone begins an argument, so "" yields an empty one. Quoted and bare
      // pieces that touch join into one argument: a"b c"d gives ab cd.
      quoted = inArgument = true;
    } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      current += text[++i];
      inArgument = true;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments.push_back(current);
  return arguments;
}

// TryExec names the program itself, so a session skips the entry once the
// program is gone (after a purge the user's entry stays behind).
std::string FormatAutostartEntry(const std::string& programPath) {
  // The path /opt/a$b becomes "/opt/a\$b" by the quoting here, and "/opt/a\\$b" once EscapeString
  // has doubled the backslash below. TryExec takes the string escapes alone, without quotes or
  // doubled percent signs.
  const std::string exec = QuoteExecArgument(programPath) + " " + QuoteExecArgument(kAutostartArgument);
  return std::string(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=") +
         EscapeString(kAutostartEntryName) +
         "\n"
         "TryExec=" +
         EscapeString(programPath) +
         "\n"
         "Exec=" +
         EscapeString(exec) +
         "\n"
         "Icon=" CALDERA_APP_ID
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool EntryStartsProgram(const std::string& entryText, const std::string& programPath) {
  const auto keys = MainGroup(entryText);
  if (IsTrue(keys, "Hidden")) return false;
  const auto enabled = keys.find("X-GNOME-Autostart-enabled");
  // Only the exact value false switches the entry off; a missing key leaves it in force.
  if (enabled != keys.end() && enabled->second == "false") return false;
  const auto exec = keys.find("Exec");
  if (exec == keys.end()) return false;
  const auto arguments = SplitExecValue(exec->second);
  // The path is compared byte for byte, so another spelling of the same file, such as one through
  // a symbolic link, does not count. Broken quoting and an empty Exec count as not starting the
  // program.
  if (!arguments || arguments->empty() || arguments->front() != programPath) return false;
  for (size_t i = 1; i < arguments->size(); ++i) {
    if ((*arguments)[i] == kAutostartArgument) return true;
  }
  return false;
}

}  // namespace caldera
