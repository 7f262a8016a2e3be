#pragma once
// The metrics endpoint as the desktop program runs it: More/Metrics in the
// settings file, applied by the listener once the first readings are
// published and at once on every later choice.
#include <functional>

#include "app/service_interfaces.h"
#include "config/settings_writer.h"
#include "services/metrics_listener_linux.h"

namespace caldera {

class MetricsEndpointControl final : public IMetricsEndpointControl {
 public:
  MetricsEndpointControl(SettingsWriter& writer, MetricsListener& listener) : writer_(writer), listener_(listener) {}

  // The first readings are published: the stored choice takes effect.
  void OnFirstReadings();
  // Run before the endpoint opens, so its first scrape finds current readings.
  void RefreshBeforeOpening(std::function<void()> refresh) { refresh_ = std::move(refresh); }

  MetricsEndpointChoice Choice() const override;
  ListenAddressKind KindOf(const std::string& listen) const override;
  bool Choose(const MetricsEndpointChoice& choice) override;

 private:
  SettingsWriter& writer_;
  MetricsListener& listener_;
  bool readingsPublished_ = false;
  std::function<void()> refresh_;
};

}  // namespace caldera
