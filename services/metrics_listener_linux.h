#pragma once
// Opens and closes the metrics endpoint by the address the user named, and
// says on the log what happened: where it listens, that a non-loopback
// address is open without authentication (once per run), and why it could
// not listen.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/metrics_endpoint.h"
#include "services/metrics_module_loader_linux.h"
#include "services/metrics_settings.h"
#include "services/published_metrics.h"

namespace caldera {

class MetricsListener {
 public:
  // module: where the endpoint's module is looked for, at the first Listen.
  explicit MetricsListener(const PublishedMetrics& published, std::FILE* log = stderr,
                           MetricsEndpointLimits limits = {},
                           std::vector<std::string> module = InstalledMetricsModule())
      : published_(published), log_(log), limits_(limits), module_(std::move(module)) {}

  // Listens on addressText, closing the endpoint open before; false (and
  // closed) when the address is not one or cannot be taken.
  bool Listen(const std::string& addressText);
  void Close() { endpoint_.reset(); }
  // Open on the settings' address when they switch it on, closed otherwise;
  // an unchanged address keeps the open endpoint.
  void Apply(const MetricsSettings& settings);

  bool listening() const { return endpoint_ != nullptr; }
  int port() const { return endpoint_ ? endpoint_->port() : 0; }

 private:
  const PublishedMetrics& published_;
  std::FILE* log_;
  MetricsEndpointLimits limits_;
  std::vector<std::string> module_;
  std::unique_ptr<IMetricsEndpoint> endpoint_;
  std::string listeningOn_;
  bool openAddressWarned_ = false;
};

}  // namespace caldera
