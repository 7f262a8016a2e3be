/*
 * Passes the stored choice to the listener, but not before the first readings are published.
 */
#include "services/metrics_endpoint_control_linux.h"

#include "services/listen_address.h"
#include "services/metrics_settings.h"

namespace caldera {

void MetricsEndpointControl::OnFirstReadings() {
  readingsPublished_ = true;
  listener_.Apply(ReadMetricsSettings(writer_));
}

MetricsEndpointChoice MetricsEndpointControl::Choice() const {
  const MetricsSettings stored = ReadMetricsSettings(writer_);
  return {stored.enabled, stored.listen};
}

ListenAddressKind MetricsEndpointControl::KindOf(const std::string& listen) const {
  const std::optional<ListenAddress> address = ParseListenAddress(listen);
  if (!address) return ListenAddressKind::kNotAnAddress;
  return address->Loopback() ? ListenAddressKind::kLoopback : ListenAddressKind::kOpen;
}

bool MetricsEndpointControl::Choose(const MetricsEndpointChoice& choice) {
  const MetricsSettings settings{choice.enabled, choice.listen};
  // Stored first, so the choice is kept even when the address cannot be opened.
  WriteMetricsSettings(writer_, settings);
  // Nothing is opened yet; OnFirstReadings will read this choice back and apply it.
  if (!readingsPublished_) return true;
  if (choice.enabled && !listener_.listening() && refresh_) refresh_();
  listener_.Apply(settings);
  // Switching off counts as success; switching on does only if the listener is now listening.
  return !choice.enabled || listener_.listening();
}

}  // namespace caldera
