/*
 * Turns the text form of the store into keys and values in memory, and back again. Parse undoes
 * the escaping and hex coding line by line and files the results through the same CreateKey and
 * SetValue that callers use, so repeated names are merged by the same rules. Serialize writes keys
 * and values in the order they were first stored. Lookups are linear scans, and the pointers they
 * return refer into the object's vectors, so they last only until a key or value is added or
 * removed.
 */
#include "config/registry_file.h"

#include <algorithm>
#include <sstream>

#include "base/ascii.h"

namespace caldera {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool SameName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

bool StartsWithName(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Accepts both letter cases, although ToHex writes lower case; -1 marks a character that is not a
// hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  // The bytes must be unsigned: a negative char would shift to a negative index into kHexDigits.
  // Byte 0xA3 gives 10 and 3, hence "a3".
  for (unsigned char b : bytes) {
    hex += kHexDigits[b >> 4];
    hex += kHexDigits[b & 15];
  }
  return hex;
}

// On failure bytes may hold the part decoded so far, so the caller must drop it. An empty text is
// valid and gives no bytes.
bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Names may hold any byte; those that would break a line are %-escaped.
bool NeedsEscape(unsigned char c, bool first) {
  return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == ']' || (first && (c == '[' || c == ';'));
}

std::string EscapeName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // An escape is '%' and two hex digits, so "a=b" becomes "a%3db". '%' is escaped as well;
    // otherwise a name holding "%41" would come back as "A".
    if (NeedsEscape(c, i == 0)) {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool UnescapeName(const std::string& text, std::string& name) {
  name.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" is refused, "%41" just fits.
    if (i + 2 >= text.size()) return false;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool ParseValueLine(const std::string& line, RegistryValue& value) {
  const size_t equals = line.find('=');
  // The first '=' ends the name, because EscapeName never leaves a bare one inside it.
  if (equals == std::string::npos || !UnescapeName(line.substr(0, equals), value.name)) return false;
  const size_t colon = line.find(':', equals + 1);
  // The type takes one to ten digits: UINT32_MAX has ten, and ten digits cannot overflow the
  // 64-bit sum checked below.
  if (colon == std::string::npos || colon == equals + 1 || colon - equals - 1 > 10) return false;
  uint64_t type = 0;
  for (size_t i = equals + 1; i < colon; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    type = type * 10 + static_cast<uint64_t>(line[i] - '0');
  }
  if (type > UINT32_MAX) return false;
  value.type = static_cast<uint32_t>(type);
  return FromHex(line.substr(colon + 1), value.data);
}

}  // namespace

RegistryFile RegistryFile::Parse(const std::string& text) {
  RegistryFile file;
  std::istringstream lines(text);
  std::string line;
  Key* current = nullptr;
  while (std::getline(lines, line)) {
    // getline removes only the line feed; a remaining carriage return would spoil both the ']'
    // test and the hex data.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']' && line.size() > 2) {
      std::string name;
      if (!UnescapeName(line.substr(1, line.size() - 2), name)) {
        ++file.skippedLines_;
        // With no current key, the values below a bad heading count as skipped instead of landing
        // in the previous key.
        current = nullptr;
        continue;
      }
      file.CreateKey(name);
      // Looked up after CreateKey, whose push_back may move the keys. The pointer then holds until
      // the next heading, since SetValue below finds this key and adds none.
      current = file.FindKey(name);
      continue;
    }
    RegistryValue value;
    if (!current || !ParseValueLine(line, value)) {
      ++file.skippedLines_;
      continue;
    }
    file.SetValue(current->name, std::move(value));
  }
  return file;
}

std::string RegistryFile::Serialize() const {
  std::string text = "; per-user registry values of Caldera\n";
  for (const Key& key : keys_) {
    text.append("[").append(EscapeName(key.name)).append("]\n");
    for (const RegistryValue& value : key.values) {
      text.append(EscapeName(value.name)).append("=").append(std::to_string(value.type));
      text.append(":").append(ToHex(value.data)).append("\n");
    }
  }
  return text;
}

RegistryFile::Key* RegistryFile::FindKey(const std::string& fullKey) {
  for (Key& key : keys_) {
    if (SameName(key.name, fullKey)) return &key;
  }
  return nullptr;
}

const RegistryFile::Key* RegistryFile::FindKey(const std::string& fullKey) const {
  return const_cast<RegistryFile*>(this)->FindKey(fullKey);
}

bool RegistryFile::KeyExists(const std::string& fullKey) const {
  for (const Key& key : keys_) {
    // The added backslash limits the match to whole path parts: with "A\BC" stored, "A" exists but
    // "A\B" does not.
    if (SameName(key.name, fullKey) || StartsWithName(key.name, fullKey + "\\")) return true;
  }
  return false;
}

void RegistryFile::CreateKey(const std::string& fullKey) {
  if (!FindKey(fullKey)) keys_.push_back(Key{fullKey, {}});
}

const RegistryValue* RegistryFile::FindValue(const std::string& fullKey, const std::string& name) const {
  const Key* key = FindKey(fullKey);
  if (!key) return nullptr;
  for (const RegistryValue& value : key->values) {
    if (SameName(value.name, name)) return &value;
  }
  return nullptr;
}

// Creates a missing key first. An existing value keeps its spelling and place, and only type and
// data are replaced, so of two lines with the same name the later one wins.
void RegistryFile::SetValue(const std::string& fullKey, RegistryValue value) {
  CreateKey(fullKey);
  Key* key = FindKey(fullKey);
  for (RegistryValue& existing : key->values) {
    if (SameName(existing.name, value.name)) {
      existing.type = value.type;
      existing.data = std::move(value.data);
      return;
    }
  }
  key->values.push_back(std::move(value));
}

bool RegistryFile::DeleteValue(const std::string& fullKey, const std::string& name) {
  Key* key = FindKey(fullKey);
  if (!key) return false;
  const auto it = std::find_if(key->values.begin(), key->values.end(),
                               [&](const RegistryValue& v) { return SameName(v.name, name); });
  if (it == key->values.end()) return false;
  // The key stays, even when this was its last value, so KeyExists still finds it.
  key->values.erase(it);
  return true;
}

}  // namespace caldera
