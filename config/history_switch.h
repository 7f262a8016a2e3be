#pragma once
// The history's switch in the settings file: More/History Enabled, on
// unless it says "false".
#include "config/settings_writer.h"

namespace caldera {

inline constexpr char kHistoryFeature[] = "History";
inline constexpr char kHistoryEnabledKey[] = "Enabled";

inline bool HistorySwitchOn(const SettingsWriter& writer) {
  return writer.More(kHistoryFeature, kHistoryEnabledKey, "true") != "false";
}

inline bool SetHistorySwitch(SettingsWriter& writer, bool on) {
  return writer.SetMore(kHistoryFeature, kHistoryEnabledKey, on ? "true" : "false");
}

}  // namespace caldera
