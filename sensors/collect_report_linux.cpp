/*
 * Fills one SensorReport by calling each sensor part in turn. The core records come before the CPU
 * pass, which needs their count, and the board chip is detected before the board is used. Hardware
 * access stays open until the identity readings are in.
 */
#include "sensors/collect_report.h"

#include "sensors/cpu/cpu_report_linux.h"
#include "sensors/discovery/discovery.h"
#include "sensors/disk/disk_report.h"
#include "sensors/gpu/gpu_report.h"
#include "sensors/identity/identity_report.h"
#include "sensors/no_temperature_hint.h"
#include "sensors/superio/board_report.h"
#include "sensors/system_sensors_linux.h"

namespace caldera {

SensorReport CollectSensorReport(SystemSensors& sensors, SensorRecords& records) {
  SensorReport report;
  // Each sensor source appends its readings and notes here, in display order.
  sensors.InitHardwareAccess();
  const int coreCount = CreateCoreRecords(records, sensors);
  // Without a reader the report simply has no CPU section.
  if (CpuTemperatureReader* reader = sensors.cpuReader()) {
    AppendCpuReadings(report, *reader, sensors.api(), sensors.root(), coreCount);
  }
  AppendGpuReadings(report, sensors.gpu());
  AppendDiskReadings(report, sensors.disks());
  sensors.DetectBoardChip();
  sensors.WithBoard([&report](BoardSensor* board) {
    if (board != nullptr) AppendBoardReadings(report, *board);
  });
  report.inventory = sensors.ReadInventory();
  AppendIdentityReadings(report, sensors.root());
  sensors.ShutdownHardwareAccess();
  // Comes last because it looks at the readings of every source above.
  if (!HasTemperatureReading(report)) report.hint = FormatNoTemperatureHint(ReadMachineFacts(sensors.root()));
  return report;
}

}  // namespace caldera
