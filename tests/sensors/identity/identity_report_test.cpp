/*
 * Runs AppendIdentityReadings over recorded, hand-made and live system trees and checks the two
 * lists it fills. Measured values go into readings; processor and board names, and the reasons why
 * a source gave nothing, go into notes. A missing source does not stop the ones after it. The
 * comparison and print helpers at the top let the matchers handle whole SensorReading values.
 */
#include "sensors/identity/identity_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {

// Found by argument-dependent lookup from the matchers; this binary's only.
static bool operator==(const SensorReading& a, const SensorReading& b) {
  // The value is compared exactly, without a tolerance, so an expected value must come from the
  // same arithmetic as the reading.
  return a.kind == b.kind && a.label == b.label && a.value == b.value && a.unit == b.unit && a.source == b.source;
}

// Makes matcher failures show the fields of a reading instead of its raw bytes.
static void PrintTo(const SensorReading& r, std::ostream* os) {
  *os << r.kind << "/" << r.label << "=" << r.value << r.unit << "(" << r.source << ")";
}

namespace {

using ::testing::Contains;
using testing::FixtureRoot;
using ::testing::HasSubstr;

SensorReport Report(const char* fixture) {
  SensorReport report;
  // The zero interval between the two /proc/stat samples keeps the test from waiting; a recorded
  // file would not change anyway.
  AppendIdentityReadings(report, FixtureRoot(fixture), std::chrono::milliseconds(0));
  return report;
}

TEST(IdentityReportTest, DesktopWithEverySource) {
  const SensorReport report = Report("desktop-i7-4c8t");
  EXPECT_THAT(report.notes, Contains("processor: Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz 四核"));
  EXPECT_THAT(report.notes, Contains("processor: 4 physical cores"));
  EXPECT_THAT(report.notes, Contains("board: 华硕 P8Z77-V LX (smbios table)"));
  // Load is the share of memory not available: (16303412 - 12015836) / 16303412 is about 0.263,
  // reported as 26. The sizes are in KiB, so dividing by 1024.0 gives MiB.
  const std::vector<SensorReading> want = {
      {"board", "thermal_zone0 acpitz", 27, "°C", "thermal"},
      // the recorded /proc/stat does not change between the two samples
      {"usage", "CPU", 0, "%", "proc-stat"},
      {"memory", "load", 26, "%", "meminfo"},
      {"memory", "total", 16303412 / 1024.0, "MiB", "meminfo"},
      {"memory", "available", 12015836 / 1024.0, "MiB", "meminfo"},
  };
  // Comparing the whole vector also fixes the order and rules out extra readings.
  EXPECT_EQ(report.readings, want);
}

TEST(IdentityReportTest, ServerSaysWhyTheTableWasNotUsed) {
  const SensorReport report = Report("server-2x6c-smt");
  EXPECT_THAT(report.notes, Contains("processor: 12 physical cores"));
  // The note on the unreadable table stays in the report although the attributes then supplied the
  // name.
  EXPECT_THAT(report.notes, Contains(HasSubstr("/sys/firmware/dmi/tables/DMI: no such file")));
  EXPECT_THAT(report.notes, Contains("board: 美超微 X9DRi-LN4+/X9DR3-LN4+ (dmi attributes)"));
  EXPECT_THAT(report.readings, Contains(SensorReading{"board", "thermal_zone2 acpitz", 30, "°C", "thermal"}));
}

TEST(IdentityReportTest, ContainerNotesEveryMissingSource) {
  const SensorReport report = Report("container-proc-only");
  EXPECT_THAT(report.notes, Contains(HasSubstr("board_vendor, board_name not readable")));
  EXPECT_THAT(report.notes, Contains("thermal: /sys/class/thermal not readable"));
  // Memory is still reported, even though the board and thermal sources before it are missing.
  EXPECT_THAT(report.readings, Contains(SensorReading{"memory", "load", 50, "%", "meminfo"}));
}

TEST(IdentityReportTest, BoardFallbackOutsideRangeIsANote) {
  testing::TempTree tree;
  // 105000 millidegrees is 105 °C, which is refused as a board temperature. The value appears in a
  // note, so the list of readings stays empty.
  tree.Write("/sys/class/thermal/thermal_zone0/type", "pch_skylake\n");
  tree.Write("/sys/class/thermal/thermal_zone0/temp", "105000\n");
  SensorReport report;
  AppendIdentityReadings(report, tree.root(), std::chrono::milliseconds(0));
  EXPECT_THAT(report.notes, Contains(HasSubstr("thermal_zone0 pch_skylake reads 105")));
  EXPECT_THAT(report.notes, Contains(HasSubstr("usage: /proc/stat not readable")));
  EXPECT_THAT(report.notes, Contains(HasSubstr("memory: /proc/meminfo not readable")));
  EXPECT_TRUE(report.readings.empty());
}

// Zero counts as no measurement, so the search moves on to the acpitz zone, whose 40000
// millidegrees become 40 °C.
TEST(IdentityReportTest, FirstZoneAtZeroFallsBackToAcpiZone) {
  testing::TempTree tree;
  tree.Write("/sys/class/thermal/thermal_zone0/type", "pch_skylake\n");
  tree.Write("/sys/class/thermal/thermal_zone0/temp", "0\n");
  tree.Write("/sys/class/thermal/thermal_zone1/type", "acpitz\n");
  tree.Write("/sys/class/thermal/thermal_zone1/temp", "40000\n");
  SensorReport report;
  AppendIdentityReadings(report, tree.root(), std::chrono::milliseconds(0));
  EXPECT_THAT(report.readings, Contains(SensorReading{"board", "thermal_zone1 acpitz", 40, "°C", "thermal"}));
}

TEST(IdentityReportTest, LiveSystemReportsUsageAndMemory) {
  SensorReport report;
  // Reads the running machine, so it needs a real /proc. The 50 ms give the CPU counters time to
  // advance between the two samples.
  AppendIdentityReadings(report, SystemRoot("/"), std::chrono::milliseconds(50));
  int usage = 0, memory = 0;
  for (const SensorReading& r : report.readings) {
    // A comparison adds 0 or 1, which makes these sums counts of readings by kind.
    usage += r.kind == "usage";
    memory += r.kind == "memory";
    if (r.kind == "usage") {
      EXPECT_GE(r.value, 0);
      EXPECT_LE(r.value, 100);
    }
  }
  EXPECT_EQ(usage, 1);
  // Load, total and available.
  EXPECT_EQ(memory, 3);
}

}  // namespace
}  // namespace caldera
