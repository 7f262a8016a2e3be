/*
 * Holds at most one endpoint and remembers the address text it was opened on, which lets Apply
 * tell an unchanged setting from a new one. After a failed Listen nothing is open, so the next
 * Apply with the endpoint enabled tries again.
 */
#include "services/metrics_listener_linux.h"

#include "model/user_texts.h"

namespace caldera {

bool MetricsListener::Listen(const std::string& addressText) {
  Close();
  listeningOn_.clear();
  std::optional<ListenAddress> address = ParseListenAddress(addressText);
  if (!address) {
    std::fprintf(log_, kMetricsBadAddressFormat, addressText.c_str());
    return false;
  }
  if (!address->Loopback() && !openAddressWarned_) {
    std::fprintf(log_, kMetricsOpenAddressFormat, address->Text().c_str());
    openAddressWarned_ = true;
  }
  std::string error;
  endpoint_ = StartMetricsEndpointFromModule(module_, *address, published_, error, limits_);
  if (!endpoint_) {
    std::fprintf(log_, kMetricsListenFailedFormat, address->Text().c_str(), error.c_str());
    return false;
  }
  listeningOn_ = addressText;
  // The log names the port the endpoint reports, which need not be the one asked for.
  address->port = static_cast<uint16_t>(endpoint_->port());
  std::fprintf(log_, kMetricsListeningFormat, address->Text().c_str());
  std::fflush(log_);
  return true;
}

void MetricsListener::Apply(const MetricsSettings& settings) {
  if (!settings.enabled) {
    Close();
    listeningOn_.clear();
    return;
  }
  if (listening() && listeningOn_ == settings.listen) return;
  Listen(settings.listen);
}

}  // namespace caldera
