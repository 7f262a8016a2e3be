#include "config/settings_writer.h"

#include "config/apply_config.h"
#include "config/settings_keys.h"

namespace caldera {
namespace {

bool WriteKey(ConfigStore* store, const SettingKey* row, const std::string& text) {
  return store != nullptr && row != nullptr && row->key != nullptr && store->SetValue(row->section, row->key, text);
}

}  // namespace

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
  if (row != nullptr) value.alpha = row->alpha;
  settings_.*field = value;
  if (row == nullptr || store_ == nullptr) return false;
  // Three keys, three writes: each one reports on its own, any of them counts.
  bool written = store_->SetValue(row->section, "R", std::to_string(value.red));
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
  settings_.alarmFilePath = AlarmFileFromMusicPath(path);
  return WriteKey(store_, FindSettingKey(&Settings::musicPath), path);
}

}  // namespace caldera
