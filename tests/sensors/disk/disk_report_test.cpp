/*
 * Checks how disk readings and notes are put into a sensor report, from the fixture tree to the
 * final rows. Each test fills a replay opener with the replies of the device nodes, hands it to a
 * SmartReader and compares the report in order. One run has working devices, the other is refused
 * permission and gets its temperatures from hwmon.
 */
#include "sensors/disk/disk_report.h"

#include <gtest/gtest.h>

#include "tests/sensors/disk/replay_disk_devices.h"
#include "tests/sensors/disk/smart_block_builder.h"

namespace caldera {
namespace {

using testing::ReplayDeviceOpener;
using testing::SmartDataBlock;

const std::string kDesktop = CALDERA_FIXTURES "/disk/desktop";

// Keeps the compared fields of a reading; the defaulted equality compares value exactly, with no
// tolerance.
struct Row {
  std::string label, unit, source;
  double value;
  bool operator==(const Row&) const = default;
};

// The kind is checked here because Row does not carry it.
std::vector<Row> Rows(const SensorReport& report) {
  std::vector<Row> rows;
  for (const auto& r : report.readings) {
    EXPECT_EQ(r.kind, "disk");
    rows.push_back({r.label, r.unit, r.source, r.value});
  }
  return rows;
}

// The reader takes ownership of the opener, so a test must set all replies before calling this.
std::unique_ptr<SmartReader> DesktopReader(std::unique_ptr<ReplayDeviceOpener> opener) {
  return std::make_unique<SmartReader>(SystemRoot(kDesktop), std::move(opener), "");
}

TEST(DiskReport, ListsSmartReadingsAndNotesWhatWasSkipped) {
  auto opener = std::make_unique<ReplayDeviceOpener>(kDesktop);
  opener->ata["/dev/sda"].smartData = SmartDataBlock({{9, {100}}, {194, {41}}});
  opener->ata["/dev/sdc"].powerMode = 0x00;
  // The log holds kelvin: 310 - 273 gives the 37 °C expected below.
  opener->nvme["/dev/nvme0"].healthLog = testing::NvmeHealthBlock(310, 77);
  SensorReport report;
  AppendDiskReadings(report, *DesktopReader(std::move(opener)));
  // Temperature comes before hours, although the block for sda lists attribute 9 ahead of 194. The
  // standby disk sdc has no row at all, not even the hwmon temperature that the next test reads
  // for it.
  EXPECT_EQ(Rows(report), (std::vector<Row>{
                              {"sda 希捷 ST2000DM008-2FR1(2000GB)", "°C", "smart", 41},
                              {"sda 希捷 ST2000DM008-2FR1(2000GB)", "h", "smart", 100},
                              {"nvme0n1 Samsung SSD 970 EVO Plus 1TB(1000GB)", "°C", "nvme-log", 37},
                              {"nvme0n1 Samsung SSD 970 EVO Plus 1TB(1000GB)", "h", "nvme-log", 77},
                          }));
  // No reply was set for /dev/nvme1, so opening it fails and leaves a note.
  EXPECT_EQ(report.notes, (std::vector<std::string>{
                              "disk sdc: in standby, not woken for SMART",
                              "disk nvme1n1: /dev/nvme1: no such device (No such file or directory)",
                              "disk mmcblk0: no SMART transport",
                          }));
}

TEST(DiskReport, FallsBackToTheKernelSensorsWithoutPermission) {
  auto opener = std::make_unique<ReplayDeviceOpener>(kDesktop);
  opener->ata["/dev/sda"] = {};
  opener->ata["/dev/sdc"] = {};
  opener->nvme["/dev/nvme0"] = {};
  opener->openError = DeviceError::kPermissionDenied;
  SensorReport report;
  AppendDiskReadings(report, *DesktopReader(std::move(opener)));
  // Hwmon supplies temperatures only, so the hour rows are gone.
  EXPECT_EQ(Rows(report), (std::vector<Row>{
                              {"sda 希捷 ST2000DM008-2FR1(2000GB)", "°C", "hwmon:drivetemp", 36},
                              {"sdc 西部数据 WDC WD10EZEX-08W(1000GB)", "°C", "hwmon:drivetemp", 33},
                              {"nvme0n1 Samsung SSD 970 EVO Plus 1TB(1000GB)", "°C", "hwmon:nvme", 41.85},
                              {"nvme1n1 三星 MZQL23T8HCLS-00A07(3840GB)", "°C", "hwmon:nvme", 47.85},
                          }));
  // Guards the index below; the refusal is still noted even though sda got a reading.
  ASSERT_FALSE(report.notes.empty());
  EXPECT_EQ(report.notes[0], "disk sda: /dev/sda: permission denied (Permission denied)");
}

}  // namespace
}  // namespace caldera
