// The four hardware-monitor drivers against emulated register files.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "sensors/superio/board_temperature.h"
#include "sensors/superio/f718xx.h"
#include "sensors/superio/it87xx.h"
#include "sensors/superio/nct677x.h"
#include "sensors/superio/w836xx.h"
#include "tests/sensors/superio/superio_chip_emulator.h"

namespace caldera::test {
namespace {

constexpr uint16_t kBase = 0x0290;

// Sets up only the monitor side, with its ports at 0x0295 and 0x0296. Most tests here construct
// the driver directly with a chip ID, so the configuration registers can stay at their defaults.
ChipConfig Monitor(MonitorBanking banking, uint16_t vendor = 0x5CA3) {
  ChipConfig c;
  c.monitorBase = kBase;
  c.banking = banking;
  c.monitorVendor = vendor;
  return c;
}

// The (bank, register) pairs read through the banked sequence, in order:
// 0x4E to the address port, bank to the data port, register, data read.
std::vector<uint16_t> BankedReads(const SimulatedOlsApi& api) {
  // Slides a window of four accesses over the log and joins bank and register into one key, so
  // bank 1 with register 0x50 gives 0x150, the same form SetRegister takes. The fourth access has
  // to be a read, which leaves banked writes out.
  std::vector<uint16_t> reads;
  const auto& log = api.portLog;
  for (size_t i = 0; i + 3 < log.size(); ++i) {
    if (log[i].write && log[i].port == kBase + 5 && log[i].value == 0x4E && log[i + 1].write && log[i + 2].write &&
        log[i + 2].port == kBase + 5 && !log[i + 3].write) {
      reads.push_back(static_cast<uint16_t>(log[i + 1].value << 8 | log[i + 2].value));
    }
  }
  return reads;
}

// The registers are (register, value) pairs to seed; a register not listed reads 0 from the
// emulator.
struct F718Case {
  uint16_t chipId;
  std::vector<std::pair<uint8_t, uint8_t>> registers;
  float channel0;
};

// Switches the stream back to decimal, since the hex setting would otherwise stick for whatever is
// printed next.
void PrintTo(const F718Case& row, std::ostream* out) { *out << "chip 0x" << std::hex << row.chipId << std::dec; }

class F718XXChannels : public ::testing::TestWithParam<F718Case> {};

TEST_P(F718XXChannels, ConvertsChannelZero) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kFlat));
  api.Attach(chip);
  for (auto [reg, value] : GetParam().registers) chip.SetRegister(reg, value);
  F718XX driver(api, GetParam().chipId, kBase);
  driver.Update();
  EXPECT_FLOAT_EQ(driver.GetTemperature(0), GetParam().channel0);
}

// Chip 0x0723 takes register 0x72 as whole degrees, with 126 accepted and 127 read as 0. Chip
// 0x0507 takes its mode from 0x69 and joins 0x70 with the top three bits of 0x71 in steps of
// 0.125: 0x2D and 0xE0 give 45 + 7 * 0.125 = 45.875. A set sign subtracts 256, so 45 becomes -211
// in mode 3 and 128 becomes -128 in mode 2.
INSTANTIATE_TEST_SUITE_P(Readings, F718XXChannels,
                         ::testing::Values(F718Case{0x0723, {{0x72, 126}}, 126}, F718Case{0x0723, {{0x72, 127}}, 0},
                                           F718Case{0x0723, {{0x72, 0}}, 0}, F718Case{0x0723, {{0x72, 1}}, 1},
                                           F718Case{0x0507, {{0x69, 0}, {0x70, 0xBB}, {0x71, 0xE0}}, 0},
                                           F718Case{0x0507, {{0x69, 0}, {0x70, 0xCC}}, 0},
                                           F718Case{0x0507, {{0x69, 0}, {0x70, 0x2D}, {0x71, 0xE0}}, 45.875f},
                                           F718Case{0x0507, {{0x69, 1}, {0x70, 0x2D}, {0x71, 0x20}}, 45.125f},
                                           // mode 3 takes bit 0 of the low byte as the sign
                                           F718Case{0x0507, {{0x69, 3}, {0x70, 0x2D}, {0x71, 0x01}}, -211.0f},
                                           // mode 2 takes bit 7 of the high byte as the sign
                                           F718Case{0x0507, {{0x69, 2}, {0x70, 0x80}, {0x71, 0x00}}, -128.0f}));

TEST(IT87XX, IT8728ReportsChannelZeroOnAllChannels) {
  // Both chips see the same registers. 0x8721 shows each channel separately, with the out-of-range
  // 127 turned into 0, while 0x8728 repeats channel 0 and so never shows the 50 or the 127.
  for (auto [chipId, expected] : {std::tuple{uint16_t{0x8728}, std::vector<float>{40, 40, 40}},
                                  std::tuple{uint16_t{0x8721}, std::vector<float>{40, 50, 0}}}) {
    SimulatedOlsApi api;
    SuperIOChipEmulator chip(Monitor(MonitorBanking::kFlat));
    api.Attach(chip);
    chip.SetRegister(0x29, 40);
    chip.SetRegister(0x2A, 50);
    chip.SetRegister(0x2B, 127);
    IT87XX driver(api, chipId, kBase, 0x0A40, 5);
    driver.Update();
    std::vector<float> channels = {driver.GetTemperature(0), driver.GetTemperature(1), driver.GetTemperature(2)};
    EXPECT_EQ(channels, expected) << std::hex << chipId;
  }
}

TEST(IT87XX, ChannelKeepsItsValueWhenTheAddressDoesNotReadBack) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kFlat));
  api.Attach(chip);
  chip.SetRegister(0x2A, 50);
  IT87XX driver(api, 0x8721, kBase, 0x0A40, 5);
  driver.Update();
  chip.SetRegister(0x2A, 70);
  // The emulator still latches the address internally and would return 70 from the data port; only
  // the address readback changes, to 0xFF. The old 50 therefore survives only if the driver
  // compares the readback before it takes the data.
  chip.RefuseAddress(0x2A);
  driver.Update();
  EXPECT_FLOAT_EQ(driver.GetTemperature(1), 50);
}

// The fake device returns the low nibble of the port, so a pin read that reaches the bus shows its
// own number. Pin 8 would give 8 and pin 1 of the chip without pins would give 1; the expected
// zeros show that the driver stopped before the bus. For the write, the unchanged log length shows
// the same.
TEST(IT87XX, GpioWithinTheChipsPinCount) {
  struct Gpio : PortDevice {
    bool Handles(uint16_t port) const override { return port >= 0x0A40 && port < 0x0A50; }
    uint8_t Read(uint16_t port) override { return static_cast<uint8_t>(port & 0x0F); }
    void Write(uint16_t, uint8_t) override {}
  } gpio;
  SimulatedOlsApi api;
  api.Attach(gpio);
  IT87XX eightPins(api, 0x8720, kBase, 0x0A40, 5);
  EXPECT_EQ(eightPins.gpioCount(), 8);
  EXPECT_EQ(eightPins.ReadGPIO(7), 7);
  EXPECT_EQ(eightPins.ReadGPIO(8), 0);
  IT87XX noPins(api, 0x8728, kBase, 0x0A40, 5);
  EXPECT_EQ(noPins.ReadGPIO(1), 0);
  const size_t before = api.portLog.size();
  noPins.WriteGPIO(1, 0x55);
  EXPECT_EQ(api.portLog.size(), before);
}

// Register 0x49 can mark channel 0 or channel 1 as a PECI source, and a marked channel reads 0.
// The codes depend on the chip: 0x01 blanks channel 0 on 0xA020, whereas 0xA510 ignores 0x03 and
// needs 0x44 to blank both. Chip 0x8800 ignores the register altogether, and so does 0xA020 when
// the vendor word is foreign.
TEST(W836XX, PeciChannelsReportNothing) {
  struct Case {
    uint16_t chipId;
    uint16_t vendor;
    uint8_t flags;
    std::vector<float> expected;
  };
  for (const Case& c : {Case{0xA020, 0x5CA3, 0x01, {0, 40.5f, 35}}, Case{0xA020, 0x5CA3, 0x10, {60, 0, 35}},
                        Case{0xA510, 0x5CA3, 0x03, {60, 40.5f, 35}}, Case{0xA510, 0x5CA3, 0x44, {0, 0, 35}},
                        Case{0x8800, 0x5CA3, 0xFF, {60, 40.5f, 35}}, Case{0xA020, 0x1234, 0x77, {60, 40.5f, 35}}}) {
    SimulatedOlsApi api;
    SuperIOChipEmulator chip(Monitor(MonitorBanking::kWinbond, c.vendor));
    api.Attach(chip);
    chip.SetRegister(0x049, c.flags);
    chip.SetRegister(0x150, 60);
    chip.SetRegister(0x151, 0x00);
    chip.SetRegister(0x250, 40);
    // Bit 7 of the following register adds half a degree, so 40 with 0x80 in 0x251 becomes 40.5.
    chip.SetRegister(0x251, 0x80);
    chip.SetRegister(0x027, 35);
    W836XX driver(api, c.chipId, 0x10, kBase);
    driver.Update();
    std::vector<float> channels = {driver.GetTemperature(0), driver.GetTemperature(1), driver.GetTemperature(2)};
    EXPECT_EQ(channels, c.expected) << std::hex << c.chipId << " flags " << int(c.flags);
  }
}

// The limit is lower here than for F718XX: 126 already gives 0, while 125 passes.
TEST(W836XX, OutOfRangeIsZero) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kWinbond));
  api.Attach(chip);
  chip.SetRegister(0x027, 126);
  chip.SetRegister(0x150, 125);
  W836XX driver(api, 0x8800, 0x10, kBase);
  driver.Update();
  EXPECT_FLOAT_EQ(driver.GetTemperature(2), 0);
  EXPECT_FLOAT_EQ(driver.GetTemperature(0), 125);
}

TEST(NCT677X, C560ReadsSevenEntriesFromTheLastDown) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kNuvoton));
  api.Attach(chip);
  NCT677X driver(api, 0xC560, 0x62, kBase);
  // Drops whatever the constructor logged, so that only the accesses of Update are examined.
  api.portLog.clear();
  driver.Update();
  const std::vector<uint16_t> reads = BankedReads(api);
  std::vector<uint16_t> temperatureReads;
  for (uint16_t r : reads) {
    // The filter removes reads of source and half-degree registers. It also lists 0x62B to 0x62D,
    // so a driver that used the default table by mistake would add entries and fail the
    // comparison.
    for (uint16_t t : {0x027, 0x073, 0x075, 0x077, 0x079, 0x07B, 0x150, 0x62B, 0x62C, 0x62D}) {
      if (r == t) temperatureReads.push_back(r);
    }
  }
  EXPECT_EQ(temperatureReads, (std::vector<uint16_t>{0x150, 0x07B, 0x079, 0x077, 0x075, 0x073, 0x027}));
}

// Only the vendor word differs from the test before. With the C560 table the first temperature
// read would be 0x150, so the first banked read tells which table was chosen.
TEST(NCT677X, C560WithForeignVendorKeepsTheDefaultList) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kNuvoton, 0x1234));
  api.Attach(chip);
  NCT677X driver(api, 0xC560, 0x62, kBase);
  api.portLog.clear();
  driver.Update();
  const std::vector<uint16_t> reads = BankedReads(api);
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.front(), 0x62B);  // entry 6 of the default list
}

TEST(NCT677X, SourceCodesPlaceTheReadings) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kNuvoton));
  api.Attach(chip);
  // C560 entries: 0 = 0x027 (source 0x621), 1 = 0x073 (0x100), 2 = 0x075 (0x200), 3 = 0x077 (0x300)
  chip.SetRegister(0x027, 30);
  chip.SetRegister(0x621, 2);  // -> channel 1
  // This 45.5 must not appear anywhere: source code 1 makes the entry copy channel 1 instead of
  // using its own reading.
  chip.SetRegister(0x073, 45);
  chip.SetRegister(0x074, 0x80);  // half degree
  chip.SetRegister(0x100, 1);     // copy channel 1 into channel 2
  chip.SetRegister(0x075, 50);
  chip.SetRegister(0x200, 16);    // -> channel 0
  chip.SetRegister(0x077, 0xFF);  // 127.5: out of range
  chip.SetRegister(0x300, 3);     // -> channel 3
  NCT677X driver(api, 0xC560, 0x62, kBase);
  driver.Update();
  // Entry 1 is read before entry 0, so its copy sees channel 1 before this update.
  EXPECT_FLOAT_EQ(driver.GetTemperature(0), 50);
  EXPECT_FLOAT_EQ(driver.GetTemperature(1), 30);
  EXPECT_FLOAT_EQ(driver.GetTemperature(2), 0);
  EXPECT_FLOAT_EQ(driver.GetTemperature(3), 0);
  // Channel 1 now holds the 30 that entry 0 stored at the end of the first pass, so the copy into
  // channel 2 arrives one update late.
  driver.Update();
  EXPECT_FLOAT_EQ(driver.GetTemperature(2), 30);
  EXPECT_EQ(driver.GetTemperatureCount(), 4);
}

// Both entries share half register 0x62E, which has all bits set. Entry 7 picks bit 1 and becomes
// 41.5; entry 6 has half bit 0, which means no half degree, so it stays 40 even though bit 0 is
// set.
TEST(NCT677X, HalfBitZeroEntriesSkipTheirHalfRegister) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Monitor(MonitorBanking::kNuvoton));
  api.Attach(chip);
  chip.SetRegister(0x62B, 40);  // entry 6 of the default list, half bit 0
  chip.SetRegister(0x62E, 0xFF);
  chip.SetRegister(0x624, 5);   // B470: source 5 -> channel 0
  chip.SetRegister(0x62C, 41);  // entry 7, half bit 1
  chip.SetRegister(0x625, 2);   // -> channel 1
  NCT677X driver(api, 0xB470, 0x70, kBase);
  driver.Update();
  EXPECT_FLOAT_EQ(driver.GetTemperature(0), 40);
  EXPECT_FLOAT_EQ(driver.GetTemperature(1), 41.5f);
}

TEST(BoardRule, LowestPositiveChannel) {
  EXPECT_EQ(BoardRule({0, 45, 38}), 38);
  EXPECT_EQ(BoardRule({0, 0, 0}), 200);
  EXPECT_EQ(BoardRule({50, 0, 60}), 50);
  EXPECT_EQ(BoardRule({45.9f, 46, -3}), 45);
  EXPECT_EQ(BoardRule({}), 200);
}

// Having no chip gives 0, which differs from the 200 for a chip without a usable channel. The
// registers are seeded after detection, so the expected 38 also shows that the call refreshes the
// driver itself. In the last step 127 is out of range and counts as 0, leaving no positive
// channel.
TEST(BoardRule, ReadBoardTemperatureUpdatesTheFirstChip) {
  SuperIODetector none;
  EXPECT_EQ(ReadBoardTemperature(none), 0);

  SimulatedOlsApi api;
  ChipConfig config = Monitor(MonitorBanking::kFlat);
  config.id = 0x07;
  config.revision = 0x23;
  config.vendor = 0x1934;
  config.monitorLdn = 0x04;
  config.reportedBase = kBase;
  SuperIOChipEmulator chip(config);
  api.Attach(chip);
  DetectOptions options;
  options.settle = [] {};
  SuperIODetector detector = DetectSuperIO(api, options);
  ASSERT_FALSE(detector.empty());
  chip.SetRegister(0x72, 0);
  chip.SetRegister(0x74, 45);
  chip.SetRegister(0x76, 38);
  EXPECT_EQ(ReadBoardTemperature(detector), 38);
  chip.SetRegister(0x74, 0);
  chip.SetRegister(0x76, 127);
  EXPECT_EQ(ReadBoardTemperature(detector), 200);
}

}  // namespace
}  // namespace caldera::test
