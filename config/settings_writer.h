#pragma once
// Changes one setting: the Settings field at once and, once the writer is
// bound to the settings file, its key in the file, written through, by the
// same key table that ApplyConfig reads. The writer exists from the start of a
// run, before the file is opened, so every window and service holds the same
// one: until Bind it changes Settings only. UI thread only. The settings (and
// the bound store) must outlive the writer.
#include <cstdint>
#include <map>
#include <string>

#include "config/config_store.h"
#include "model/settings.h"

namespace caldera {

class SettingsWriter {
 public:
  explicit SettingsWriter(Settings& settings) : settings_(settings) {}
  SettingsWriter(ConfigStore& store, Settings& settings) : settings_(settings) { Bind(store); }
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // From now on every change is also written to this store's file; the
  // file's More element is taken into Settings::more.
  void Bind(ConfigStore& store);
  bool bound() const { return store_ != nullptr; }

  const Settings& values() const { return settings_; }

  // Each returns whether the file was written: false when the writer is not
  // bound yet, the field has no key, the stored text was the same already, or
  // the write failed (the value is then still in Settings and in the store's
  // memory).
  bool Set(bool Settings::*field, bool value);
  bool Set(int32_t Settings::*field, int32_t value);
  // The key's own opacity is kept; only the three components are taken.
  bool Set(ColourSetting Settings::*field, ColourSetting value);
  bool SetShowInfoType(uint8_t mask);
  bool SetRefreshTime(int32_t seconds);
  // Also decides the alarm file of this run ("mp3" and "wma" give the built-in sound).
  bool SetMusicPath(const std::string& path);

  // The features beyond the key table keep their settings in one element of
  // the file that the table does not use: More/<feature>, an attribute per
  // key. feature and key are XML names ("History", "Enabled"); a key that is
  // not one is refused (false, nothing changed).
  bool SetMore(const std::string& feature, const std::string& key, const std::string& text);
  // The stored text, or fallback when the key was never set.
  std::string More(const std::string& feature, const std::string& key, const std::string& fallback = {}) const;
  // Every key of one feature with its text, ordered by key.
  std::map<std::string, std::string> MoreOf(const std::string& feature) const;

 private:
  ConfigStore* store_ = nullptr;
  Settings& settings_;
};

}  // namespace caldera
