/*
 * Fills Settings from the configuration store by walking the table of setting keys; the rule in
 * each row decides how the stored value is read, checked and converted. The run state can override
 * the stored window flags. ReloadWindowVisibility later reads just the two window flags again,
 * this time as stored.
 */
#include "config/apply_config.h"

#include "base/ascii.h"
#include "config/settings_keys.h"

namespace caldera {
namespace {

struct ApplyInput {
  ConfigStore& store;
  const RunState& run;
  Settings& settings;
};

template <typename T>
T& FieldOf(const SettingKey& row, Settings& settings) {
  // The row's rule and the type of its field pointer must agree: std::get throws on a mismatch.
  return settings.*std::get<T Settings::*>(row.field);
}

// A colour is taken when any component is above 0, each cut to its low 8 bits;
// 0, 0, 0 keeps the built-in colour, so pure black cannot be configured.
void ApplyColour(const SettingKey& row, ApplyInput& in) {
  const int32_t red = in.store.GetIntOrInit(row.section, "R");
  const int32_t green = in.store.GetIntOrInit(row.section, "G");
  const int32_t blue = in.store.GetIntOrInit(row.section, "B");
  // One positive component is enough: 300, -1, 0 passes and is cut to 44, 255, 0.
  if (red <= 0 && green <= 0 && blue <= 0) return;
  FieldOf<ColourSetting>(row, in.settings) =
      ColourSetting{static_cast<uint8_t>(red & 0xFF), static_cast<uint8_t>(green & 0xFF),
                    static_cast<uint8_t>(blue & 0xFF), row.alpha};
}

void ApplyKey(const SettingKey& row, ApplyInput& in) {
  ConfigStore& store = in.store;
  switch (row.rule) {
    case KeyRule::kFlag: FieldOf<bool>(row, in.settings) = store.GetBoolOrInit(row.section, row.key); return;
    case KeyRule::kNumber: FieldOf<int32_t>(row, in.settings) = store.GetIntOrInit(row.section, row.key); return;
    case KeyRule::kPositiveNumber: {
      const int32_t value = store.GetIntOrInit(row.section, row.key);
      // Zero or a negative number leaves the value that settings already holds.
      if (value > 0) FieldOf<int32_t>(row, in.settings) = value;
      return;
    }
    case KeyRule::kFloatWindow:
      // Hidden mode wins over the command line, and the command line over the store. The store is
      // not even read when one of the two decides.
      FieldOf<bool>(row, in.settings) =
          !in.run.hiddenMode && (in.run.floatFromCommandLine || store.GetBoolOrInit(row.section, row.key));
      return;
    case KeyRule::kTaskWindow:
      FieldOf<bool>(row, in.settings) = !in.run.hiddenMode && store.GetBoolOrInit(row.section, row.key);
      return;
    case KeyRule::kShowInfoType: {
      const int32_t value = store.GetIntOrInit(row.section, row.key);
      // Only a stored 0 is replaced by 63; other numbers keep their low 8 bits, so 320 gives 64.
      FieldOf<Relaxed<uint8_t>>(row, in.settings) = value == 0 ? uint8_t{63} : static_cast<uint8_t>(value & 0xFF);
      return;
    }
    case KeyRule::kRefreshTime: {
      const int32_t value = store.GetIntOrInit(row.section, row.key);
      FieldOf<Relaxed<int32_t>>(row, in.settings) = value == 0 ? 3 : value;
      return;
    }
    case KeyRule::kMusicPath:
      in.settings.musicPath = store.GetStringOrInit(row.section, row.key);
      // Derived here and not stored under a key of its own, so it has to be set again whenever
      // musicPath changes.
      in.settings.alarmFilePath = AlarmFileFromMusicPath(in.settings.musicPath);
      return;
    case KeyRule::kColour: ApplyColour(row, in); return;
  }
}

}  // namespace

std::string AlarmFileFromMusicPath(const std::string& musicPath) {
  // The suffix is compared without its dot and in either case: "song.MP3" gives an empty path,
  // "song.wav" comes back unchanged.
  const bool unplayable = EndsWithIgnoringAsciiCase(musicPath, "mp3") || EndsWithIgnoringAsciiCase(musicPath, "wma");
  return unplayable ? std::string() : musicPath;
}

void ApplyConfig(ConfigStore& store, const RunState& run, Settings& settings) {
  ApplyInput in{store, run, settings};
  // A first start initialises some forty keys: one write for all of them.
  ConfigStore::BatchedWrites batch(store);
  for (const SettingKey& row : SettingKeys()) ApplyKey(row, in);
}

WindowVisibility ReloadWindowVisibility(ConfigStore& store, RunState& run, Settings& settings) {
  ConfigStore::BatchedWrites batch(store);
  // Must come before the two reads, so that they see a file changed since it was loaded.
  store.RefreshIfChangedOnDisk();
  // Unlike the rule in ApplyKey, neither hidden mode nor the command line has a say here.
  settings.floatWindow = store.GetBoolOrInit("Set", "FloatWindow");
  settings.taskWindow = store.GetBoolOrInit("Set", "TaskWindow");
  // Cleared so that a later ApplyConfig with this run follows the stored flags too.
  run.hiddenMode = false;
  return WindowVisibility{settings.taskWindow, settings.floatWindow};
}

}  // namespace caldera
