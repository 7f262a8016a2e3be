#pragma once
// The fans the user marks for the "fan stopped" alarm, in the element
// More/Alarm through the run's settings writer: key "StopFan" +
// EncodeSettingName(the fan's binding key), "true" while marked. No fan is
// marked by default, since many stop by design at low load.
#include <set>
#include <string>

#include "config/settings_writer.h"
#include "model/settings.h"

namespace caldera {

// The binding keys of the marked fans, as Settings::more holds them.
std::set<std::string> MarkedFansOf(const Settings& settings);

// Returns whether the file was written (SettingsWriter::SetMore).
bool StoreFanMark(SettingsWriter& writer, const std::string& key, bool marked);

}  // namespace caldera
