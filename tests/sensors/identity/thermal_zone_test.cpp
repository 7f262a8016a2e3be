/*
 * Tests how a board temperature is read from the zones under /sys/class/thermal. The text of a
 * temp file is parsed to millidegrees, checked against a range and cut to whole degrees. The probe
 * reader passes over zones of the processor, while the ACPI reader looks for acpitz zones. Both
 * return whether the query could run and hand the degrees back through a reference argument, so
 * true with an unchanged argument means that no zone gave a reading.
 */
#include "sensors/identity/thermal_zone.h"

#include <gtest/gtest.h>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::FixtureRoot;
using testing::TempTree;

TEST(ThermalConversionTest, MillidegreesTruncateTowardZero) {
  struct Case {
    int milli;
    int want;
  };
  // The results match C++ integer division by 1000: 27800 gives 27, and -500 gives 0 where
  // rounding down would give -1.
  for (const Case& c : {Case{40000, 40}, Case{27800, 27}, Case{999, 0}, Case{0, 0}, Case{-500, 0}, Case{-73000, -73}}) {
    EXPECT_EQ(MilliCelsiusToWhole(c.milli), c.want) << c.milli;
  }
}

// A final newline is accepted, but the rest has to be a whole number: "45.0" is refused, not read
// as 45. 99999999999 is too large for a 32-bit int and gives no value instead of a wrapped one.
TEST(ThermalConversionTest, ParsesTempFile) {
  EXPECT_EQ(ParseMilliCelsius("45000\n"), 45000);
  EXPECT_EQ(ParseMilliCelsius("-1000"), -1000);
  EXPECT_EQ(ParseMilliCelsius(""), std::nullopt);
  EXPECT_EQ(ParseMilliCelsius("45.0"), std::nullopt);
  EXPECT_EQ(ParseMilliCelsius("99999999999"), std::nullopt);
}

struct MachineCase {
  const char* fixture;
  // Says whether there was a thermal class to query, not whether a temperature was found.
  bool wantRan;
  int wantProbe;  // -1000: left unchanged
  int wantAcpi;
};

void PrintTo(const MachineCase& row, std::ostream* out) { *out << row.fixture; }

class BoardFallbackTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(BoardFallbackTest, ReadsFirstZone) {
  const SystemRoot root = FixtureRoot(GetParam().fixture);
  // -1000 lies below absolute zero, so no real reading can be mistaken for an argument left
  // untouched.
  int probe = -1000, acpi = -1000;
  EXPECT_EQ(ReadTemperatureProbe(root, probe), GetParam().wantRan);
  EXPECT_EQ(ReadAcpiThermalZone(root, acpi), GetParam().wantRan);
  EXPECT_EQ(probe, GetParam().wantProbe);
  EXPECT_EQ(acpi, GetParam().wantAcpi);
}

// Zone order is numeric because sorting the folder names as text would put thermal_zone10 before
// thermal_zone2. On laptop-cpu-zones the two readers part ways: the probe takes the first zone
// that is not the processor's, 48, and the ACPI reader the acpitz zone, 36.
INSTANTIATE_TEST_SUITE_P(Machines, BoardFallbackTest,
                         ::testing::Values(MachineCase{"desktop-i7-4c8t", true, 27, 27},
                                           // zone1 has no temp, zone2 (acpitz) comes before zone10 numerically
                                           MachineCase{"server-2x6c-smt", true, 30, 30},
                                           // a thermal class without zones: the query ran and found nothing
                                           MachineCase{"vm-15cpu", true, -1000, -1000},
                                           // the package, policy and CPU zones come first and are passed over
                                           MachineCase{"laptop-cpu-zones", true, 48, 36},
                                           MachineCase{"container-proc-only", false, -1000, -1000}),
                         [](const auto& info) { return testing::TestName(info.param.fixture); });

// The trip point file and the cooling device sit beside the real zones and must not be taken for
// readings. The ACPI value comes from zone 3, 41500 cut to 41.
TEST(BoardFallbackTest, AcpiSkipsZonesOfOtherTypes) {
  TempTree tree;
  tree.Write("/sys/class/thermal/thermal_zone0/type", "pch_skylake\n");
  tree.Write("/sys/class/thermal/thermal_zone0/temp", "0\n");
  tree.Write("/sys/class/thermal/thermal_zone3/type", "acpitz\n");
  tree.Write("/sys/class/thermal/thermal_zone3/temp", "41500\n");
  tree.Write("/sys/class/thermal/thermal_zone3/trip_point_0_temp", "95000\n");
  tree.Write("/sys/class/thermal/cooling_device0/type", "Fan\n");
  int probe = 5, acpi = 5;
  EXPECT_TRUE(ReadTemperatureProbe(tree.root(), probe));
  EXPECT_TRUE(ReadAcpiThermalZone(tree.root(), acpi));
  EXPECT_EQ(probe, 0);  // a reading of 0: no reading, for the caller to judge
  EXPECT_EQ(acpi, 41);
}

// A zone whose text does not parse does not end the search: the next acpitz zone answers with 38.
TEST(BoardFallbackTest, MalformedTempIsNoReading) {
  TempTree tree;
  tree.Write("/sys/class/thermal/thermal_zone0/type", "acpitz\n");
  tree.Write("/sys/class/thermal/thermal_zone0/temp", "n/a\n");
  tree.Write("/sys/class/thermal/thermal_zone1/type", "acpitz\n");
  tree.Write("/sys/class/thermal/thermal_zone1/temp", "38000\n");
  int celsius = 0;
  EXPECT_TRUE(ReadAcpiThermalZone(tree.root(), celsius));
  EXPECT_EQ(celsius, 38);
}

// The two lists mark how narrow the match has to be: "INT3400 Thermal" belongs to the processor
// and "INT3403 Thermal" does not, so neither the "INT340" prefix nor the word "Thermal" can
// decide. Each processor zone stands alone in its tree, so the query runs, returns true and leaves
// the probe at -1000.
TEST(BoardFallbackTest, ZonesOfTheProcessorAreNoBoardReading) {
  for (const char* type : {"x86_pkg_temp", "cpu-thermal", "cpu0-thermal", "cpu_thermal", "cpuss0-thermal",
                           "INT3400 Thermal", "TCPU", "B0D4"}) {
    EXPECT_TRUE(IsCpuThermalZone(type)) << type;
    TempTree tree;
    tree.Write("/sys/class/thermal/thermal_zone0/type", std::string(type) + "\n");
    tree.Write("/sys/class/thermal/thermal_zone0/temp", "71000\n");
    int probe = -1000;
    EXPECT_TRUE(ReadTemperatureProbe(tree.root(), probe));
    EXPECT_EQ(probe, -1000) << type;
  }
  for (const char* type : {"acpitz", "pch_cannonlake", "iwlwifi_1", "INT3403 Thermal", "SEN1"}) {
    EXPECT_FALSE(IsCpuThermalZone(type)) << type;
  }
}

TEST(BoardFallbackTest, ChoosesTheZoneDiscoveryWouldTake) {
  const auto zones = ListThermalZones(FixtureRoot("laptop-cpu-zones"));
  ASSERT_TRUE(zones);
  // Has to be an ASSERT: after a failed EXPECT the test would go on and dereference null.
  ASSERT_NE(ChooseBoardZone(*zones), nullptr);
  EXPECT_EQ(ChooseBoardZone(*zones)->type, "pch_cannonlake");
  // A zone at 0 loses to a later one with a real reading. ReadTemperatureProbe differs here: it
  // reports the 0 of the first zone that fits.
  const std::vector<ThermalZone> coldFirst = {{0, "pch_cannonlake", 0}, {1, "acpitz", 36000}};
  EXPECT_EQ(ChooseBoardZone(coldFirst)->type, "acpitz");
  const std::vector<ThermalZone> onlyCpu = {{0, "x86_pkg_temp", 71000}};
  EXPECT_EQ(ChooseBoardZone(onlyCpu), nullptr);
}

// The upper limit is inclusive: 200000 passes and 200001 does not. The lower one is fixed only to
// lie between -273150, absolute zero, which is refused, and -60000, which passes.
TEST(BoardFallbackTest, ReadingsOutsideThePhysicalRangeAreNone) {
  EXPECT_EQ(ParseMilliCelsius("-273150"), std::nullopt);
  EXPECT_EQ(ParseMilliCelsius("200001"), std::nullopt);
  EXPECT_EQ(ParseMilliCelsius("200000"), 200000);
  EXPECT_EQ(ParseMilliCelsius("-60000"), -60000);
}

}  // namespace
}  // namespace caldera
