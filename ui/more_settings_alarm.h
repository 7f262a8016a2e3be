#pragma once
// What the alarm tab of "更多设置" does with a field, without the widgets:
// a number inside its range is stored, one outside is refused with the range
// shown and nothing stored; a kind's limit follows "MostTemp" again when it
// is cleared; one click takes the recommended hold time and margin; the fans
// the inventory lists, to mark for the "fan stopped" alarm.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/settings_writer.h"
#include "model/alarm_options.h"
#include "model/sensor_choices.h"

namespace caldera {

// Stores text under the option's key, or returns the refusal to show
// ("label：请输入 min 到 max 之间的整数"). An empty text stores nothing either.
std::optional<std::string> StoreAlarmNumber(SettingsWriter& writer, const AlarmNumberOption& option,
                                            const std::string& label, const std::string& text);

// The kind's limit is its own from now on (the value shown), or follows "MostTemp".
void SetOwnLimit(SettingsWriter& writer, AlarmKind kind, int32_t limit);
void FollowMostTemp(SettingsWriter& writer, AlarmKind kind);

void TakeRecommendedTiming(SettingsWriter& writer);

void SetAlarmNotify(SettingsWriter& writer, bool on);
// Refused (the refusal returned) when longer than kAlarmCommandMaxLength.
std::optional<std::string> SetAlarmCommand(SettingsWriter& writer, const std::string& command);

struct FanMarkRow {
  std::string key;   // the fan's binding key, as the mark is stored
  std::string text;  // "CPU_FAN  (platform_nct6775_656/fan2)": DisplayName and id
  bool marked = false;
};
// One row per fan of the inventory, in its order (asleep ones too: they are
// the machine's fans, only not read now).
std::vector<FanMarkRow> FanMarkRows(const SensorInventory& inventory, const SensorChoices& choices,
                                    const std::set<std::string>& marked);

}  // namespace caldera
