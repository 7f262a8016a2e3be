#include "sensors/collect_report.h"

namespace caldera {

SensorReport CollectSensorReport(const SystemRoot& root) {
  SensorReport report;
  (void)root;
  // Each sensor source appends its readings and notes here, in display order.
  return report;
}

}  // namespace caldera
