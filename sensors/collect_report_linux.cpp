#include "sensors/collect_report.h"

#include "sensors/cpu/cpu_report.h"
#include "sensors/disk/disk_report.h"
#include "sensors/gpu/gpu_report.h"
#include "sensors/identity/identity_report.h"
#include "sensors/superio/board_report.h"

namespace caldera {

SensorReport CollectSensorReport(const SystemRoot& root) {
  SensorReport report;
  // Each sensor source appends its readings and notes here, in display order.
  AppendCpuReadings(report, root);
  AppendGpuReadings(report, root);
  AppendDiskReadings(report, root);
  AppendBoardReadings(report, root);
  AppendIdentityReadings(report, root);
  return report;
}

}  // namespace caldera
