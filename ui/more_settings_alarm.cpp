/*
 * Turns the alarm choices of the settings window into stored texts under the alarm feature, and
 * lists the fans that can be marked. Setters that can refuse return the message to show and write
 * nothing; nullopt means the value went to the writer.
 */
#include "ui/more_settings_alarm.h"

#include <cstdio>

#include "model/user_texts.h"

namespace caldera {

std::optional<std::string> StoreAlarmNumber(SettingsWriter& writer, const AlarmNumberOption& option,
                                            const std::string& label, const std::string& text) {
  const std::optional<int32_t> value = ParseAlarmNumber(option, text);
  if (!value) {
    // A long label is cut to fit the 256 bytes, terminator included.
    char refusal[256];
    std::snprintf(refusal, sizeof refusal, kMoreSettingsRangeFormat, label.c_str(), int(option.min), int(option.max));
    return refusal;
  }
  // The parsed number is written, not the text as typed.
  writer.SetMore(kAlarmFeature, option.key, std::to_string(*value));
  return std::nullopt;
}

void SetOwnLimit(SettingsWriter& writer, AlarmKind kind, int32_t limit) {
  // The kind is used as an index, so the options table must keep the order of AlarmKind.
  writer.SetMore(kAlarmFeature, kAlarmLimitOptions[int(kind)].key, std::to_string(limit));
}

// An empty text is no number: the limit counts as never set.
void FollowMostTemp(SettingsWriter& writer, AlarmKind kind) {
  writer.SetMore(kAlarmFeature, kAlarmLimitOptions[int(kind)].key, "");
}

void TakeRecommendedTiming(SettingsWriter& writer) {
  writer.SetMore(kAlarmFeature, kAlarmHoldOption.key, std::to_string(kRecommendedHoldSeconds));
  writer.SetMore(kAlarmFeature, kAlarmMarginOption.key, std::to_string(kRecommendedClearMargin));
}

void SetAlarmNotify(SettingsWriter& writer, bool on) {
  writer.SetMore(kAlarmFeature, kAlarmNotifyKey, on ? "true" : "false");
}

std::optional<std::string> SetAlarmCommand(SettingsWriter& writer, const std::string& command) {
  // The length counts bytes, not characters, and a command of exactly the maximum is accepted.
  if (command.size() > kAlarmCommandMaxLength) return std::string(kAlarmCommandTooLong);
  writer.SetMore(kAlarmFeature, kAlarmCommandKey, command);
  return std::nullopt;
}

std::vector<FanMarkRow> FanMarkRows(const SensorInventory& inventory, const SensorChoices& choices,
                                    const std::set<std::string>& marked) {
  std::vector<FanMarkRow> rows;
  for (const InventoryReading& reading : inventory.readings) {
    if (reading.type != ReadingType::kFan) continue;
    const std::string name = DisplayName(reading, choices);
    // The 16 spare bytes are for the format's own characters and the terminator; a longer format
    // would cut the end of the text.
    std::vector<char> text(name.size() + reading.id().size() + 16);
    std::snprintf(text.data(), text.size(), kAlarmFanItemFormat, name.c_str(), reading.id().c_str());
    // Marks are matched by binding key, so renaming a fan changes its text but not its mark.
    rows.push_back({reading.bindingKey(), text.data(), marked.contains(reading.bindingKey())});
  }
  return rows;
}

}  // namespace caldera
