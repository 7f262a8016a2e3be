#pragma once
// Changes one setting: the Settings field at once and its key in the settings
// file, written through, through the same key table that ApplyConfig reads.
// UI thread only. The store and the settings must outlive the writer.
#include <cstdint>
#include <string>

#include "config/config_store.h"
#include "model/settings.h"

namespace caldera {

class SettingsWriter {
 public:
  SettingsWriter(ConfigStore& store, Settings& settings) : store_(store), settings_(settings) {}

  const Settings& values() const { return settings_; }

  // Each returns whether the file was written: false when the field has no
  // key, or the stored text was the same already, or the write failed (the
  // value is then still in Settings and in the store's memory).
  bool Set(bool Settings::*field, bool value);
  bool Set(int32_t Settings::*field, int32_t value);
  // The key's own opacity is kept; only the three components are taken.
  bool Set(ColourSetting Settings::*field, ColourSetting value);
  bool SetShowInfoType(uint8_t mask);
  bool SetRefreshTime(int32_t seconds);
  // Also decides the alarm file of this run ("mp3" and "wma" give the built-in sound).
  bool SetMusicPath(const std::string& path);

 private:
  ConfigStore& store_;
  Settings& settings_;
};

}  // namespace caldera
