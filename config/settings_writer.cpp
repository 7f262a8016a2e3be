/*
 * Changes settings in memory first and then in the bound store, so a failed or impossible write
 * still leaves the new value in effect for this run. Setters for the key table find their row
 * through FindSettingKey and mostly write through WriteKey. The free-form settings go through
 * SetMore into one map, from which More and MoreOf read without touching the store.
 */
#include "config/settings_writer.h"

#include <cctype>

#include "config/apply_config.h"
#include "config/settings_keys.h"
#include "model/more_settings.h"

namespace caldera {
namespace {

constexpr char kMoreElement[] = "More";

// A slash is not accepted, so a feature or key cannot add a level to the "More/feature" path. The
// casts keep bytes above 127 within the range the cctype functions accept.
bool IsMoreName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.')) return false;
  }
  return true;
}

// Colour rows have a null key and are turned away here; their setter writes three keys itself.
bool WriteKey(ConfigStore* store, const SettingKey* row, const std::string& text) {
  return store != nullptr && row != nullptr && row->key != nullptr && store->SetValue(row->section, row->key, text);
}

}  // namespace

void SettingsWriter::Bind(ConfigStore& store) {
  store_ = &store;
  for (const std::string& feature : store.GetChildSections(kMoreElement)) {
    // Text from the file replaces a value set under the same name before binding. Names found only
    // in memory stay there and are not written now.
    for (auto& [key, text] : store.GetValues(std::string(kMoreElement) + "/" + feature))
      settings_.more[MoreSettingName(feature, key)] = text;
  }
}

bool SettingsWriter::Set(bool Settings::*field, bool value) {
  settings_.*field = value;
  return WriteKey(store_, FindSettingKey(field), value ? "true" : "false");
}

bool SettingsWriter::Set(int32_t Settings::*field, int32_t value) {
  settings_.*field = value;
  return WriteKey(store_, FindSettingKey(field), std::to_string(value));
}

bool SettingsWriter::Set(ColourSetting Settings::*field, ColourSetting value) {
  const SettingKey* row = FindSettingKey(field);
  // The caller's alpha is overwritten before the value is stored, so memory holds the opacity the
  // table gives.
  if (row != nullptr) value.alpha = row->alpha;
  settings_.*field = value;
  if (row == nullptr || store_ == nullptr) return false;
  // Three keys, three writes: each one reports on its own, any of them counts.
  bool written = store_->SetValue(row->section, "R", std::to_string(value.red));
  // The call stands left of the || so that it runs even when an earlier component was already
  // written.
  written = store_->SetValue(row->section, "G", std::to_string(value.green)) || written;
  written = store_->SetValue(row->section, "B", std::to_string(value.blue)) || written;
  return written;
}

bool SettingsWriter::SetShowInfoType(uint8_t mask) {
  settings_.showInfoType = mask;
  return WriteKey(store_, FindSettingKey(&Settings::showInfoType), std::to_string(mask));
}

bool SettingsWriter::SetRefreshTime(int32_t seconds) {
  settings_.refreshTime = seconds;
  return WriteKey(store_, FindSettingKey(&Settings::refreshTime), std::to_string(seconds));
}

bool SettingsWriter::SetMusicPath(const std::string& path) {
  settings_.musicPath = path;
  // Derived at once, so the alarm file in memory matches the new path even if the write below
  // fails.
  settings_.alarmFilePath = AlarmFileFromMusicPath(path);
  return WriteKey(store_, FindSettingKey(&Settings::musicPath), path);
}

bool SettingsWriter::SetMore(const std::string& feature, const std::string& key, const std::string& text) {
  if (!IsMoreName(feature) || !IsMoreName(key)) return false;
  settings_.more[MoreSettingName(feature, key)] = text;
  return store_ != nullptr && store_->SetValue(std::string(kMoreElement) + "/" + feature, key, text);
}

std::string SettingsWriter::More(const std::string& feature, const std::string& key,
                                 const std::string& fallback) const {
  return MoreText(settings_, feature, key, fallback);
}

std::map<std::string, std::string> SettingsWriter::MoreOf(const std::string& feature) const {
  std::map<std::string, std::string> values;
  const std::string prefix = feature + "/";
  // The map is sorted, so names sharing the prefix lie together: the scan starts at the first and
  // stops after the last. For "Sensors", the entry "Sensors/SourceCpu" comes back as "SourceCpu".
  for (auto it = settings_.more.lower_bound(prefix); it != settings_.more.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    values.emplace(it->first.substr(prefix.size()), it->second);
  }
  return values;
}

}  // namespace caldera
