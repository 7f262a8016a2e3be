/*
 * Loads and stores the endpoint's two settings as text through the settings writer.
 */
#include "services/metrics_settings.h"

#include "services/listen_address.h"

namespace caldera {

MetricsSettings ReadMetricsSettings(const SettingsWriter& writer) {
  MetricsSettings settings;
  // The match is exact: "True" or "1" leaves the endpoint off.
  settings.enabled = writer.More(kMetricsFeature, kMetricsEnabledKey, "false") == "true";
  settings.listen = writer.More(kMetricsFeature, kMetricsListenKey, kDefaultMetricsAddress);
  return settings;
}

bool WriteMetricsSettings(SettingsWriter& writer, const MetricsSettings& settings) {
  // Both calls are made before their results are joined; a direct || would skip the address
  // whenever the first returned true.
  const bool enabled = writer.SetMore(kMetricsFeature, kMetricsEnabledKey, settings.enabled ? "true" : "false");
  const bool listen = writer.SetMore(kMetricsFeature, kMetricsListenKey, settings.listen);
  return enabled || listen;
}

}  // namespace caldera
