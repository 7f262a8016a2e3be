#include "sensors/collect_report.h"

#include "sensors/gpu/gpu_report.h"
#include "sensors/identity/identity_report.h"

namespace caldera {

SensorReport CollectSensorReport(const SystemRoot& root) {
  SensorReport report;
  // Each sensor source appends its readings and notes here, in display order.
  AppendIdentityReadings(report, root);
  AppendGpuReadings(report, root);
  return report;
}

}  // namespace caldera
