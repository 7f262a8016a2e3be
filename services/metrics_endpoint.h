#pragma once
// An open metrics endpoint as its opener holds it: listening until it is
// destroyed. The endpoint itself (prometheus-cpp over civetweb) is built in
// a module of its own, so its opener needs neither library.
namespace caldera {

struct MetricsEndpointLimits {
  int workerThreads = 4;
  int requestTimeoutMs = 5000;  // the whole request line and headers
  int queuedConnections = 64;   // accepted, waiting for a worker
};

class IMetricsEndpoint {
 public:
  virtual ~IMetricsEndpoint() = default;
  // The port listened on (the chosen one when the address gave port 0).
  virtual int port() const = 0;
};

}  // namespace caldera
