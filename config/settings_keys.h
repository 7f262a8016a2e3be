#pragma once
// The one table of settings keys: where each key lives in the file, which
// Settings field it fills and by which rule. ApplyConfig reads through it in
// its order at start; SettingsWriter writes one field back through it.
#include <cstdint>
#include <span>
#include <variant>

#include "base/relaxed.h"
#include "model/settings.h"

namespace caldera {

enum class KeyRule : uint8_t {
  kFlag,            // "true"/"false"
  kNumber,          // any number, taken as it is
  kPositiveNumber,  // "0" (the init text) and anything not above 0 keep the built-in value
  kFloatWindow,     // hidden mode forces it off; "/tray /showflowwindow" forces it on
  kTaskWindow,      // hidden mode forces it off
  kShowInfoType,    // 0 means every reading (63); the low 8 bits otherwise
  kRefreshTime,     // 0 means 3 seconds
  kMusicPath,       // also decides the alarm file for this run
  kColour,          // keys "R", "G", "B"; 0, 0, 0 keeps the built-in colour
};

using SettingField = std::variant<bool Settings::*, int32_t Settings::*, ColourSetting Settings::*,
                                  Relaxed<uint8_t> Settings::*, Relaxed<int32_t> Settings::*, std::string Settings::*>;

struct SettingKey {
  const char* section;
  const char* key;  // nullptr for a colour, whose keys are "R", "G" and "B"
  SettingField field;
  KeyRule rule;
  uint8_t alpha = 255;  // the fixed opacity of a colour key
};

// Every key in reading order.
std::span<const SettingKey> SettingKeys();

// The row that fills field, or nullptr when no key stores it.
const SettingKey* FindSettingKey(const SettingField& field);

}  // namespace caldera
