/*
 * Turns INI text into a table of attribute names keyed by id, and works out where that INI file
 * may lie from the program's path. ParseSections first splits the text into lower-case sections
 * and keys, so lookups here must use lower-case names such as "max attributes".
 * ParseAttributeNames then picks the numbered sections below the declared maximum; without a
 * [General] count the result is empty. The path functions only build strings and don't check that
 * a file exists.
 */
#include "sensors/disk/smart_attribute_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/ascii.h"

namespace caldera {
namespace {

constexpr std::size_t kMaxTextLength = 1023;  // a 1024-character buffer with its terminator
constexpr std::string_view kAttributeSection = "attrib";

using Section = std::map<std::string, std::string>;  // lower-case key -> value

// The casts matter: std::isspace is undefined for a negative char, which a UTF-8 byte becomes
// where char is signed.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::map<std::string, Section> ParseSections(std::string_view text) {
  std::map<std::string, Section> sections;
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = Trim(text.substr(0, newline));
    // Without the npos case, newline + 1 would wrap to 0 and the last line would be parsed
    // forever.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A repeated header continues the earlier section. After a header without ']' the keys are
      // dropped until the next good one. The pointer stays valid because std::map doesn't move its
      // elements on insertion.
      current = close == std::string_view::npos ? nullptr : &sections[LowerAsciiCopy(Trim(line.substr(1, close - 1)))];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    const std::string key = LowerAsciiCopy(Trim(line.substr(0, equals)));
    current->emplace(key, std::string(Trim(line.substr(equals + 1))));  // the first of repeated keys counts
  }
  return sections;
}

int IntegerValue(const Section& section, const std::string& key) {
  const auto found = section.find(key);
  if (found == section.end()) return 0;
  std::string_view text = found->second;
  // std::from_chars rejects a leading '+', so it is removed first. Parsing stops at the first
  // non-digit: "+194 C" gives 194, while text without a number or an overflowing one leaves 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string TextValue(const Section& section, const std::string& key) {
  const auto found = section.find(key);
  if (found == section.end()) return {};
  return found->second.substr(0, kMaxTextLength);
}

// "attrib12" -> 12; -1 for any other section name.
int AttributeSectionIndex(std::string_view name) {
  if (!name.starts_with(kAttributeSection)) return -1;
  const std::string_view digits = name.substr(kAttributeSection.size());
  int index = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The digits must reach the end of the name, so "attrib1x" is refused rather than taken as 1.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return -1;
  return index;
}

}  // namespace

SmartAttributeNames ParseAttributeNames(std::string_view iniText) {
  const auto sections = ParseSections(iniText);
  const auto general = sections.find("general");
  const int count = general == sections.end() ? 0 : IntegerValue(general->second, "max attributes");
  // Sections arrive in text order, with "attrib10" before "attrib2". Keying them by number
  // restores numeric order, which decides the winner when two sections share an id.
  std::map<int, const Section*> byIndex;
  for (const auto& [name, section] : sections) {
    const int index = AttributeSectionIndex(name);
    if (index >= 0 && index < count) byIndex[index] = &section;
  }
  SmartAttributeNames names;
  for (const auto& [index, section] : byIndex) {
    SmartAttributeName entry{IntegerValue(*section, "id"), IntegerValue(*section, "critical"),
                             TextValue(*section, "name"), TextValue(*section, "details")};
    names[entry.id] = std::move(entry);
  }
  return names;
}

std::string AttributeNamesPath(std::string_view executablePath) {
  const std::size_t slash = executablePath.rfind('/');
  const std::size_t dot = executablePath.rfind('.');
  // A dot inside a folder name is no extension, nor is one that starts the file name:
  // "/opt/v1.2/tool" and "/opt/.tool" both keep their full path before ".ini" is added.
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
  std::string path(hasExtension ? executablePath.substr(0, dot) : executablePath);
  return path + ".ini";
}

std::vector<std::string> AttributeNamesCandidates(std::string_view executablePath) {
  std::vector<std::string> candidates{AttributeNamesPath(executablePath)};
  const std::size_t slash = executablePath.rfind('/');
  if (slash == std::string_view::npos) return candidates;
  const std::string_view folder = executablePath.substr(0, slash);
  const std::size_t parentSlash = folder.rfind('/');
  // The prefix is the parent of the program's folder: "/usr/bin/caldera" gives "/usr", and
  // "bin/caldera" gives ".", the working directory.
  const std::string prefix(parentSlash == std::string_view::npos ? std::string_view(".")
                                                                 : folder.substr(0, parentSlash));
  candidates.push_back(prefix + "/share/caldera/caldera.ini");
  return candidates;
}

}  // namespace caldera
