/*
 * Translates sensor binding keys to XML attribute names and back, and moves the user's choices
 * between the settings writer and a SensorChoices. Storing encodes the key and puts N or C before
 * it; reading takes the feature's attributes in one map, picks those under one prefix and decodes
 * the rest. The source keys begin with S, so neither prefix picks them up. Encoder and decoder
 * must change together, or names already stored no longer find their reading.
 */
#include "config/sensor_settings.h"

#include <cctype>

namespace caldera {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kReadingNamePrefix = 'N';
constexpr char kChipNamePrefix = 'C';

struct SourceKey {
  SensorPanel kind;
  const char* key;
};
constexpr SourceKey kSourceKeys[] = {
    {SensorPanel::kCpu, "SourceCpu"},
    {SensorPanel::kGpu, "SourceGpu"},
    {SensorPanel::kDisk, "SourceDisk"},
    {SensorPanel::kBoard, "SourceBoard"},
};

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The names stored under one prefix, decoded.
std::map<std::string, std::string> NamesWithPrefix(const std::map<std::string, std::string>& stored, char prefix) {
  std::map<std::string, std::string> names;
  for (const auto& [attribute, text] : stored) {
    // The size test asks for at least one character after the prefix. An empty text is skipped
    // because it stands for the built-in name.
    if (attribute.size() < 2 || attribute[0] != prefix || text.empty()) continue;
    if (auto key = DecodeSettingName(std::string_view(attribute).substr(1))) names[*key] = text;
  }
  return names;
}

}  // namespace

std::string EncodeSettingName(std::string_view key) {
  std::string out;
  out.reserve(key.size() * 2);
  for (const char c : key) {
    if (IsAsciiAlnum(c)) {
      out += c;
    } else if (c == ':') {
      out += '-';
    } else if (c == '/') {
      out += '.';
    } else if (c == '_') {
      out += "__";
    } else {
      // The cast matters for bytes from 0x80 up: as a negative char, the shift would index outside
      // kHexDigits. A space, 0x20, becomes "_20".
      const auto byte = static_cast<unsigned char>(c);
      out += '_';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    }
  }
  return out;
}

std::optional<std::string> DecodeSettingName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsAsciiAlnum(c)) {
      out += c;
    } else if (c == '-') {
      out += ':';
    } else if (c == '.') {
      out += '/';
    } else if (c == '_' && i + 1 < name.size() && name[i + 1] == '_') {
      out += '_';
      ++i;
    } else if (c == '_' && i + 2 < name.size() && HexValue(name[i + 1]) >= 0 && HexValue(name[i + 2]) >= 0) {
      out += char(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
      i += 2;
    } else {
      // One bad character rejects the whole name, not just its tail. "_2f" ends here because
      // HexValue takes upper-case digits only.
      return std::nullopt;
    }
  }
  return out;
}

std::string SourceSettingKey(SensorPanel kind) {
  for (const auto& source : kSourceKeys) {
    if (source.kind == kind) return source.key;
  }
  // A kind without a row falls back to the first one, SourceCpu.
  return kSourceKeys[0].key;
}

SensorChoices ReadSensorChoices(const SettingsWriter& writer) {
  SensorChoices choices;
  for (const auto& source : kSourceKeys) {
    // The enumerator's value is the slot, so source needs room for the largest value in
    // kSourceKeys.
    choices.source[std::size_t(source.kind)] = writer.More(kSensorsFeature, source.key);
  }
  const auto stored = writer.MoreOf(kSensorsFeature);
  choices.readingNames = NamesWithPrefix(stored, kReadingNamePrefix);
  choices.chipNames = NamesWithPrefix(stored, kChipNamePrefix);
  return choices;
}

bool StoreSourceChoice(SettingsWriter& writer, SensorPanel kind, const std::string& key) {
  return writer.SetMore(kSensorsFeature, SourceSettingKey(kind), key);
}

bool StoreReadingName(SettingsWriter& writer, const std::string& key, const std::string& name) {
  return writer.SetMore(kSensorsFeature, kReadingNamePrefix + EncodeSettingName(key), name);
}

bool StoreChipName(SettingsWriter& writer, const std::string& chipKey, const std::string& name) {
  return writer.SetMore(kSensorsFeature, kChipNamePrefix + EncodeSettingName(chipKey), name);
}

}  // namespace caldera
