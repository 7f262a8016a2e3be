#pragma once
// Starts the metrics endpoint from its module (caldera_metrics.so, see
// services/private_modules_linux.h): prometheus-cpp and civetweb are mapped
// only once the endpoint first listens, never while it is switched off.
#include <memory>
#include <string>
#include <vector>

#include "services/listen_address.h"
#include "services/metrics_endpoint.h"
#include "services/published_metrics.h"

namespace caldera {

// The module's one entry: MetricsEndpoint::Start, its endpoint released to
// the caller.
using MetricsEndpointStarter = IMetricsEndpoint* (*)(const ListenAddress& address, const PublishedMetrics& published,
                                                     std::string& error, MetricsEndpointLimits limits);
inline constexpr const char* kMetricsEndpointStarterSymbol = "caldera_start_metrics_endpoint";

// The places of the running program's module.
std::vector<std::string> InstalledMetricsModule();

// Listening once this returns a value; none, with error set, when no module
// at places opens or the address cannot be taken.
std::unique_ptr<IMetricsEndpoint> StartMetricsEndpointFromModule(const std::vector<std::string>& places,
                                                                 const ListenAddress& address,
                                                                 const PublishedMetrics& published, std::string& error,
                                                                 MetricsEndpointLimits limits);

}  // namespace caldera
