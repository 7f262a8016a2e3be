#pragma once
// The metrics endpoint: `GET /metrics` in the Prometheus text format from the
// published snapshot, over prometheus-cpp's civetweb server. Nothing else is
// served: 404 for any other path, 405 for any other method. A few worker
// threads, one request per connection, and a time limit on reading a request,
// so slow or idle clients cannot hold it. Built into the metrics module
// (services/metrics_module_loader_linux.h) and the tests, not into the program.
#include <memory>
#include <string>

#include "services/listen_address.h"
#include "services/metrics_endpoint.h"
#include "services/published_metrics.h"

namespace prometheus {
class Exposer;
}

namespace caldera {

class SnapshotCollectable;

class MetricsEndpoint final : public IMetricsEndpoint {
 public:
  // Listening once this returns a value; none, with error set, when the
  // address cannot be taken (in use, not this machine's).
  static std::unique_ptr<MetricsEndpoint> Start(const ListenAddress& address, const PublishedMetrics& published,
                                                std::string& error, MetricsEndpointLimits limits = {});
  ~MetricsEndpoint() override;
  MetricsEndpoint(const MetricsEndpoint&) = delete;
  MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

  int port() const override { return port_; }

 private:
  MetricsEndpoint() = default;

  std::shared_ptr<SnapshotCollectable> collectable_;
  std::unique_ptr<prometheus::Exposer> exposer_;
  int port_ = 0;
};

}  // namespace caldera
