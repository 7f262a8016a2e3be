/*
 * Finds the endpoint's module from the executable's own path, looks its starter function up by
 * name and passes the endpoint it returns to the caller as owner.
 */
#include "services/metrics_module_loader_linux.h"

#include "sensors/system_file.h"
#include "services/private_modules_linux.h"

namespace caldera {

std::vector<std::string> InstalledMetricsModule() {
  return PrivateModuleCandidates(ExecutablePath(), CALDERA_METRICS_MODULE);
}

std::unique_ptr<IMetricsEndpoint> StartMetricsEndpointFromModule(const std::vector<std::string>& places,
                                                                 const ListenAddress& address,
                                                                 const PublishedMetrics& published, std::string& error,
                                                                 MetricsEndpointLimits limits) {
  // The cast is unchecked: the module's function must have exactly the MetricsEndpointStarter
  // signature.
  const auto start =
      reinterpret_cast<MetricsEndpointStarter>(OpenPrivateModuleSymbol(places, kMetricsEndpointStarterSymbol, error));
  // The lookup has already put its reason in error.
  if (start == nullptr) return nullptr;
  return std::unique_ptr<IMetricsEndpoint>(start(address, published, error, limits));
}

}  // namespace caldera
