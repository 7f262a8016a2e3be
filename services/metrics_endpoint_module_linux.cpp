// The metrics module: the endpoint over prometheus-cpp and civetweb, built
// as a shared module of its own and opened with dlopen when the endpoint
// first listens (services/metrics_module_loader_linux.h). It is the only part of
// the program linked to those libraries.
#include <type_traits>

#include "services/metrics_endpoint_linux.h"
#include "services/metrics_module_loader_linux.h"

extern "C" __attribute__((visibility("default"))) caldera::IMetricsEndpoint* caldera_start_metrics_endpoint(
    const caldera::ListenAddress& address, const caldera::PublishedMetrics& published, std::string& error,
    caldera::MetricsEndpointLimits limits) {
  return caldera::MetricsEndpoint::Start(address, published, error, limits).release();
}

// The entry has the type the opener calls it through.
static_assert(std::is_same_v<decltype(&caldera_start_metrics_endpoint), caldera::MetricsEndpointStarter>);
