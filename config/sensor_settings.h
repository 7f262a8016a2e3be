#pragma once
// The user's sensor choices and names in the settings file: element
// More/Sensors, through the run's settings writer. The panels' sources are the
// keys SourceCpu, SourceGpu, SourceDisk and SourceBoard (the text is the
// reading's binding key; absent or empty: "自动"); a reading's name is key
// "N" + EncodeSettingName(binding key), a chip's "C" + EncodeSettingName(chip key).
#include <optional>
#include <string>
#include <string_view>

#include "config/settings_writer.h"
#include "model/sensor_choices.h"

namespace caldera {

inline constexpr char kSensorsFeature[] = "Sensors";

// A binding key as the tail of an XML attribute name, reversibly: letters and
// digits stay, ':' becomes '-', '/' becomes '.', '_' becomes "__", any other
// byte "_" and two upper-case hex digits.
std::string EncodeSettingName(std::string_view key);
// The key back; none for a text EncodeSettingName cannot have made.
std::optional<std::string> DecodeSettingName(std::string_view name);

// "SourceCpu", "SourceGpu", "SourceDisk", "SourceBoard".
std::string SourceSettingKey(SensorPanel kind);

SensorChoices ReadSensorChoices(const SettingsWriter& writer);
// Each returns whether the file was written (SettingsWriter::SetMore); an
// empty key or name goes back to the built-in choice.
bool StoreSourceChoice(SettingsWriter& writer, SensorPanel kind, const std::string& key);
bool StoreReadingName(SettingsWriter& writer, const std::string& key, const std::string& name);
bool StoreChipName(SettingsWriter& writer, const std::string& chipKey, const std::string& name);

}  // namespace caldera
