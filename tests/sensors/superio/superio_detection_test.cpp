// Super I/O detection against emulated chips behind the simulated ports.
#include <gtest/gtest.h>

#include "sensors/superio/superio_detector.h"
#include "tests/sensors/superio/superio_chip_emulator.h"

namespace caldera::test {
namespace {

// Supplies an empty settle callback, so these tests spend no time in that hook.
DetectOptions NoWait() {
  DetectOptions options;
  options.settle = [] {};
  return options;
}

// Builds a chip with the Winbond key and default monitor device. The reported base is kept raw
// while the ports answer at the base with its low three bits cleared: a reported 0x0295 answers
// from 0x0290, so a row can tell whether the detector corrected the address.
ChipConfig Winbond(uint16_t indexPort, uint8_t id, uint8_t revision, uint16_t base) {
  ChipConfig c;
  c.indexPort = indexPort;
  c.id = id;
  c.revision = revision;
  c.reportedBase = base;
  c.monitorBase = base & 0xFFF8;
  c.banking = MonitorBanking::kWinbond;
  return c;
}

// Starts from the Winbond setup because both share the entry key, then changes the monitor device
// number, the vendor word and the banking.
ChipConfig Fintek(uint8_t id, uint8_t revision, uint16_t vendor) {
  ChipConfig c = Winbond(0x2E, id, revision, 0x0A00);
  c.monitorLdn = 0x04;
  c.vendor = vendor;
  c.banking = MonitorBanking::kFlat;
  return c;
}

// Splits the chip ID over two registers, so 0x8728 becomes 0x87 in register 0x20 and 0x28 in 0x21.
// Unlike the Winbond helper it does not align the monitor base, and banking stays at its flat
// default.
ChipConfig Ite(uint16_t indexPort, uint16_t chipId, uint16_t base, uint16_t gpio) {
  ChipConfig c;
  c.indexPort = indexPort;
  c.keys = EntryKeys::kIte;
  c.id = static_cast<uint8_t>(chipId >> 8);
  c.revision = static_cast<uint8_t>(chipId);
  c.reg22 = 0x35;
  c.monitorLdn = 0x04;
  c.reportedBase = base;
  c.monitorBase = base;
  c.gpioBase = gpio;
  return c;
}

// When found is false, the test returns before it looks at chipId, base and driver, so those rows
// fill them with zeros and an empty string.
struct DetectCase {
  const char* name;
  ChipConfig chip;
  bool found;
  uint16_t chipId;
  uint16_t base;
  const char* driver;
};

void PrintTo(const DetectCase& row, std::ostream* out) { *out << row.name; }

class Detection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detection, FindsOrRejectsTheChip) {
  const DetectCase& c = GetParam();
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(c.chip);
  api.Attach(chip);
  SuperIODetector detector = DetectSuperIO(api, NoWait());
  ASSERT_EQ(detector.chips().size(), c.found ? 1u : 0u);
  // Checked before the early return, so a chip that was opened and then rejected must also have
  // been released.
  EXPECT_FALSE(chip.inConfigMode()) << "the chip must be left in its normal mode";
  if (!c.found) return;
  EXPECT_EQ(detector.chips()[0].chipId, c.chipId);
  EXPECT_EQ(detector.chips()[0].base, c.base);
  EXPECT_EQ(detector.chips()[0].driverName, c.driver);
}

// Winbond and Nuvoton rows expect a masked ID: ID 0xC5 with revision 0x62 is reported as 0xC560.
// The address rows differ by family: a Winbond-style 0x0295 is corrected to 0x0290, but an ITE
// chip reporting 0x0A35 is rejected. Several rejection rows change one value of an accepted setup,
// which ties the result to that value.
INSTANTIATE_TEST_SUITE_P(
    Chips, Detection,
    ::testing::Values(
        DetectCase{"WinbondAt4EAfterNothingAt2E", Winbond(0x4E, 0x52, 0x3A, 0x0290), true, 0x5200, 0x0290, "W836XX"},
        DetectCase{"NuvotonRevisionHighNibble", Winbond(0x2E, 0xC5, 0x62, 0x0290), true, 0xC560, 0x0290, "NCT677X"},
        DetectCase{"WinbondUnlistedRevision", Winbond(0x2E, 0x52, 0x18, 0x0290), false, 0, 0, ""},
        DetectCase{"UnknownIdByte", Winbond(0x2E, 0x12, 0x34, 0x0290), false, 0, 0, ""},
        DetectCase{"AddressPortCorrectedToBase", Winbond(0x2E, 0xB4, 0x70, 0x0295), true, 0xB470, 0x0290, "NCT677X"},
        DetectCase{"LowBitsSetRejected", Winbond(0x2E, 0xB4, 0x70, 0x0291), false, 0, 0, ""},
        DetectCase{"BelowPort100Rejected", Winbond(0x2E, 0xB4, 0x70, 0x0090), false, 0, 0, ""},
        DetectCase{"HighBitsSetRejected", Winbond(0x2E, 0xB4, 0x70, 0x1290), false, 0, 0, ""},
        DetectCase{"FintekWithItsVendorWord", Fintek(0x07, 0x23, 0x1934), true, 0x0723, 0x0A00, "F718XX"},
        DetectCase{"FintekWithForeignVendorWord", Fintek(0x07, 0x23, 0x1234), false, 0, 0, ""},
        DetectCase{"IteAt2E", Ite(0x2E, 0x8728, 0x0A30, 0x0A40), true, 0x8728, 0x0A30, "IT87XX"},
        DetectCase{"IteAt4ENeverProbed", Ite(0x4E, 0x8728, 0x0A30, 0x0A40), false, 0, 0, ""},
        DetectCase{"IteUnknownChip", Ite(0x2E, 0x8790, 0x0A30, 0x0A40), false, 0, 0, ""},
        DetectCase{"IteBadGpioAddress", Ite(0x2E, 0x8721, 0x0A30, 0x0A41), false, 0, 0, ""},
        DetectCase{"IteAddressNotCorrected", Ite(0x2E, 0x8721, 0x0A35, 0x0A40), false, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The low base byte reads 0x90 and then 0x98. Both 0x0290 and 0x0298 have clear low bits, so it
// takes a comparison of repeated reads, not a range or alignment check, to reject this chip.
TEST(Detection, UnstableBaseAddressFailsTheProbe) {
  ChipConfig config = Winbond(0x2E, 0xC5, 0x60, 0x0290);
  config.unstableBase = true;
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(config);
  api.Attach(chip);
  EXPECT_TRUE(DetectSuperIO(api, NoWait()).empty());
}

// Covers both sides of the release rule: an empty bus must see no exit key, while a chip with an
// unknown ID has been opened and must be closed again. 0xAA is also the last byte of the ITE key
// at 0x4E, so the loop would catch that key too.
TEST(Detection, ExitKeyOnlyWhenSomethingAnswered) {
  SimulatedOlsApi empty;  // nothing on the bus: every read is 0xFF
  DetectSuperIO(empty, NoWait());
  for (const auto& access : empty.portLog) {
    EXPECT_FALSE(access.write && access.value == 0xAA) << "exit key sent to port " << access.port;
  }

  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Winbond(0x2E, 0x12, 0x34, 0x0290));
  api.Attach(chip);
  DetectSuperIO(api, NoWait());
  EXPECT_GE(chip.exits(), 1);
  EXPECT_FALSE(chip.inConfigMode());
}

TEST(Detection, IteKeyIsSentOnlyToPort2E) {
  SimulatedOlsApi api;
  DetectSuperIO(api, NoWait());
  // Looks for 0x87 directly followed by 0x01 on one port, which separates the ITE key from the
  // Winbond key's 0x87 0x87. Writing the bound as i + 1 < size keeps an empty log from wrapping
  // the unsigned subtraction.
  auto iteKeyAt = [&api](uint16_t port) {
    for (size_t i = 0; i + 1 < api.portLog.size(); ++i) {
      const auto& a = api.portLog[i];
      const auto& b = api.portLog[i + 1];
      if (a.write && b.write && a.port == port && b.port == port && a.value == 0x87 && b.value == 0x01) return true;
    }
    return false;
  };
  EXPECT_TRUE(iteKeyAt(0x2E));
  EXPECT_FALSE(iteKeyAt(0x4E));
}

// The two chips use different monitor bases, so their ports do not overlap. The result order is
// checked as well: the chip at 0x2E comes before the one at 0x4E.
TEST(Detection, BothPairsCanHoldAChip) {
  SimulatedOlsApi api;
  SuperIOChipEmulator first(Ite(0x2E, 0x8721, 0x0A30, 0x0A40));
  SuperIOChipEmulator second(Winbond(0x4E, 0xC3, 0x31, 0x0290));
  api.Attach(first);
  api.Attach(second);
  SuperIODetector detector = DetectSuperIO(api, NoWait());
  ASSERT_EQ(detector.chips().size(), 2u);
  EXPECT_EQ(detector.chips()[0].chipId, 0x8721);
  EXPECT_EQ(detector.chips()[1].chipId, 0xC330);
}

TEST(Detection, ClaimedRangesAreLeftAlone) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Winbond(0x2E, 0xC5, 0x60, 0x0290));
  api.Attach(chip);
  DetectOptions options = NoWait();
  // Reports a conflict for a queried range that overlaps 0x0295-0x0296. The configuration ports
  // stay free, so the chip can be identified, yet its monitor ports must remain untouched.
  options.portsInUse = [](uint16_t first, uint16_t last) { return first <= 0x0296 && 0x0295 <= last; };
  EXPECT_TRUE(DetectSuperIO(api, options).empty());
  EXPECT_FALSE(api.TouchedPort(0x0295));
  EXPECT_FALSE(api.TouchedPort(0x0296));

  SimulatedOlsApi other;
  // Claims only a range starting at 0x2E, to show that skipping one index/data pair does not stop
  // the probe of the other.
  options.portsInUse = [](uint16_t first, uint16_t) { return first == 0x2E; };
  DetectSuperIO(other, options);
  EXPECT_FALSE(other.TouchedPort(0x2E));
  EXPECT_TRUE(other.TouchedPort(0x4E));
}

}  // namespace
}  // namespace caldera::test
