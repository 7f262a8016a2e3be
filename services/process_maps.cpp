/*
 * Walks the maps text line by line and keeps the ranges that are writable, private and not the
 * kernel's own.
 */
#include "services/process_maps.h"

#include <charconv>

namespace caldera {
namespace {

bool ParseHex(std::string_view text, uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops at the first character that is not hex, so the end check is what refuses
  // "7f0g".
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Cuts the next field off the front of line; a used-up line keeps giving empty fields, so callers
// need no check between calls.
std::string_view NextField(std::string_view& line) {
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return line = {};
  line.remove_prefix(start);
  const auto end = line.find(' ');
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  return field;
}

bool KernelOwned(std::string_view path) {
  return path == "[vvar]" || path == "[vdso]" || path == "[vsyscall]" || path == "[vvar_vclock]";
}

// "start-end perms offset dev inode [path]"
bool ParseLine(std::string_view line, AddressRange& range) {
  const std::string_view span = NextField(line);
  const std::string_view perms = NextField(line);
  const auto dash = span.find('-');
  if (dash == std::string_view::npos || perms.size() != 4) return false;
  if (!ParseHex(span.substr(0, dash), range.start) || !ParseHex(span.substr(dash + 1), range.end)) return false;
  // In "rw-p", index 1 is the write flag and index 3 is p for private or s for shared; the length
  // check above keeps both in range.
  if (range.end <= range.start || perms[1] != 'w' || perms[3] != 'p') return false;
  NextField(line);  // offset
  NextField(line);  // device
  NextField(line);  // inode
  // The path is taken whole, as it may contain spaces; a mapping without one passes as not the
  // kernel's.
  const auto pathStart = line.find_first_not_of(' ');
  return !KernelOwned(pathStart == std::string_view::npos ? std::string_view() : line.substr(pathStart));
}

}  // namespace

std::vector<AddressRange> PrivateWritableRanges(std::string_view maps) {
  std::vector<AddressRange> ranges;
  while (!maps.empty()) {
    const auto newline = maps.find('\n');
    // With no newline left, substr takes the whole rest, so an unterminated last line is parsed
    // too.
    const std::string_view line = maps.substr(0, newline);
    maps.remove_prefix(newline == std::string_view::npos ? maps.size() : newline + 1);
    AddressRange range;
    if (ParseLine(line, range)) ranges.push_back(range);
  }
  return ranges;
}

}  // namespace caldera
