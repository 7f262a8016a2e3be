/*
 * Start opens the web server with its limits and then registers a collectable that reads the
 * published snapshot. Each request first passes RefuseOtherRequests; only a GET for the metrics
 * path goes on to the exposer's handler, which calls Collect and writes out the families.
 */
#include "services/metrics_endpoint_linux.h"

#include <CivetServer.h>
#include <civetweb.h>
#include <prometheus/collectable.h>
#include <prometheus/exposer.h>

#include <cstring>
#include <exception>
#include <vector>

#include "services/metrics_text_linux.h"

namespace caldera {
namespace {

// Must match the path the exposer serves: RegisterCollectable is called without one below, so its
// default applies.
constexpr const char* kMetricsPath = "/metrics";

// Answers what the endpoint does not serve before the web server looks for a
// handler; returns 0 to let the metrics handler answer.
int RefuseOtherRequests(mg_connection* connection) {
  const mg_request_info* request = mg_get_request_info(connection);
  if (request == nullptr || request->request_method == nullptr) return 0;
  // The method is checked before the path, so a POST to an unknown path gets 405, not 404. A
  // non-zero return tells civetweb that the request has been answered. Content-Length must match
  // the body: "Method Not Allowed" and its newline make 19 bytes.
  if (std::strcmp(request->request_method, "GET") != 0) {
    mg_printf(connection,
              "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET\r\nContent-Type: text/plain\r\n"
              "Content-Length: 19\r\nConnection: close\r\n\r\nMethod Not Allowed\n");
    return 405;
  }
  if (request->local_uri == nullptr || std::strcmp(request->local_uri, kMetricsPath) != 0) {
    mg_printf(connection,
              "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
              "Connection: close\r\n\r\nNot Found\n");
    return 404;
  }
  return 0;
}

}  // namespace

// What a scrape collects: the latest snapshot, taken without waiting for a pass.
class SnapshotCollectable final : public prometheus::Collectable {
 public:
  // Only a reference is kept, so published must outlive the endpoint.
  explicit SnapshotCollectable(const PublishedMetrics& published) : published_(published) {}

  std::vector<prometheus::MetricFamily> Collect() const override {
    // The shared pointer keeps this snapshot alive while it is converted, even if a newer one is
    // published meanwhile.
    const std::shared_ptr<const MetricsSnapshot> snapshot = published_.Latest();
    if (!snapshot) return {};
    return ToPrometheusFamilies(*snapshot);
  }

 private:
  const PublishedMetrics& published_;
};

std::unique_ptr<MetricsEndpoint> MetricsEndpoint::Start(const ListenAddress& address, const PublishedMetrics& published,
                                                        std::string& error, MetricsEndpointLimits limits) {
  static const CivetCallbacks callbacks = [] {
    CivetCallbacks c;
    c.begin_request = RefuseOtherRequests;
    return c;
  }();
  // Names and values alternate, as civetweb expects; an entry added without its value would shift
  // all that follow.
  std::vector<std::string> options = {
      "listening_ports",
      address.Text(),
      "num_threads",
      std::to_string(limits.workerThreads),
      "request_timeout_ms",
      std::to_string(limits.requestTimeoutMs),
      "connection_queue",
      std::to_string(limits.queuedConnections),
      "enable_keep_alive",
      "no",
      "enable_directory_listing",
      "no",
      "max_request_size",
      "8192",
  };
  // The constructor is private, so make_unique cannot be used here.
  std::unique_ptr<MetricsEndpoint> endpoint(new MetricsEndpoint);
  try {
    endpoint->exposer_ = std::make_unique<prometheus::Exposer>(std::move(options), &callbacks);
  } catch (const std::exception& failure) {
    error = failure.what();
    return nullptr;
  }
  const std::vector<int> ports = endpoint->exposer_->GetListeningPorts();
  // With port 0 the system picks the port, so the real one is known only once the server is
  // listening.
  endpoint->port_ = ports.empty() ? address.port : ports.front();
  endpoint->collectable_ = std::make_shared<SnapshotCollectable>(published);
  // The exposer holds only a weak pointer; collectable_ is what keeps the collectable alive.
  endpoint->exposer_->RegisterCollectable(endpoint->collectable_);
  return endpoint;
}

// Defined here, where Exposer is a complete type. exposer_ is declared after collectable_ and so
// destroyed first: the server stops before its data source goes.
MetricsEndpoint::~MetricsEndpoint() = default;

}  // namespace caldera
