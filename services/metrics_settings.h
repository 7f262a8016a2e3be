#pragma once
// The metrics endpoint's settings in the settings file, element More/Metrics:
// Enabled ("true"/"false", off unless set) and Listen (the address, default
// 127.0.0.1:9757).
#include <string>

#include "config/settings_writer.h"

namespace caldera {

inline constexpr const char* kMetricsFeature = "Metrics";
inline constexpr const char* kMetricsEnabledKey = "Enabled";
inline constexpr const char* kMetricsListenKey = "Listen";

struct MetricsSettings {
  bool enabled = false;
  std::string listen;  // as stored; checked when the endpoint starts
};

MetricsSettings ReadMetricsSettings(const SettingsWriter& writer);
bool WriteMetricsSettings(SettingsWriter& writer, const MetricsSettings& settings);

}  // namespace caldera
