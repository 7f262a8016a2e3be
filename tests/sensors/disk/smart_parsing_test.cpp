/*
 * Checks the decoders that turn raw 512-byte disk blocks into attributes, identity and health
 * values, without touching a device. Input comes either from recorded QEMU blocks, whose expected
 * values were cross-checked with smartctl, or from blocks built in memory to reach one edge at a
 * time. SMART data passes through two stages, first parsing slots into attributes, then picking
 * temperatures, hours and an id sum out of them. Identify and NVMe blocks are decoded in one step,
 * and one NVMe test also goes through the probe with a replayed device.
 */
#include <gtest/gtest.h>

#include <array>

#include "sensors/disk/ata_identify.h"
#include "sensors/disk/disk_probe.h"
#include "sensors/disk/nvme_health_log.h"
#include "sensors/disk/smart_attributes.h"
#include "tests/sensors/disk/replay_disk_devices.h"
#include "tests/sensors/disk/smart_block_builder.h"

namespace caldera {
namespace {

using testing::NvmeHealthBlock;
using testing::ReadBlock;
using testing::SmartDataBlock;

// Recorded from QEMU's emulated SATA disk; smartctl -A on the same disk shows
// ids 1 3 4 5 9 12 190, values 100 except 190 (69), thresholds 6 0 20 36 0 0 50,
// raw 0 16 100 0 1 0 31.
TEST(SmartAttributes, ParsesRecordedBlockLikeSmartctl) {
  // A fixture that cannot be opened yields an empty block, not an error, so a wrong path shows up
  // as a mismatch in the attribute list.
  auto attributes = ParseSmartAttributes(ReadBlock("qemu-harddisk.smart-data.bin"));
  // Thresholds come in a block of their own and are filled into attributes already parsed, so
  // parsing has to happen first.
  ApplySmartThresholds(ReadBlock("qemu-harddisk.smart-thresholds.bin"), attributes);
  const std::vector<SmartAttribute> expected = {
      {1, 0, 100, 100, 6}, {3, 16, 100, 100, 0}, {4, 100, 100, 100, 20}, {5, 0, 100, 100, 36},
      {9, 1, 100, 100, 0}, {12, 0, 100, 100, 0}, {190, 31, 69, 69, 50},
  };
  EXPECT_EQ(attributes, expected);
  const auto reading = ReadTemperatureAttributes(attributes);
  EXPECT_EQ(reading.temperatures, std::vector<int>{31});
  EXPECT_EQ(reading.powerOnHours, 1);
  EXPECT_EQ(reading.idSum, 1 + 3 + 4 + 5 + 9 + 12 + 190);
}

TEST(SmartAttributes, RawValueKeepsOnlyTheLowTwoBytes) {
  // A typical 194 entry: current 40, lifetime minimum 20 and maximum 60 in the upper raw bytes.
  const auto attributes = ParseSmartAttributes(SmartDataBlock({{194, {0x28, 0x00, 0x14, 0x00, 0x3C, 0x00}}}));
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].raw, 40u);
  // Counting the third byte would give 0x01FFFF, or 131071; the expected 65535 shows that it is
  // dropped.
  EXPECT_EQ(ParseSmartAttributes(SmartDataBlock({{9, {0xFF, 0xFF, 0x01, 0, 0, 0}}}))[0].raw, 65535u);
  EXPECT_EQ(attributes[0].threshold, -1);  // no thresholds block yet
}

TEST(SmartAttributes, SkipsEmptySlotsAndStopsAtTheBlockEnd) {
  // The empty slot sits between two used ones, so a parser that stopped at the first id of 0 would
  // lose attribute 194.
  auto block = SmartDataBlock({{5, {}}, {0, {}}, {194, {35}}});
  EXPECT_EQ(ParseSmartAttributes(block).size(), 2u);
  // These 31 bytes hold the 2-byte header, two whole slots and five bytes of the third. That
  // remainder still has the id, current and worst values but no raw bytes, and the entry must be
  // dropped rather than read past the end.
  block.resize(2 + 12 * 2 + 5);  // the third entry is cut
  const auto cut = ParseSmartAttributes(block);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].id, 5);
  EXPECT_TRUE(ParseSmartAttributes({}).empty());
}

struct TemperatureCase {
  const char* what;
  std::vector<testing::AttributeEntry> entries;
  std::vector<int> temperatures;
  // Raw value of the last temperature attribute in slot order, kept even when it is out of range
  // and missing from temperatures.
  int lastRaw;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in failure
// messages instead of its bytes.
void PrintTo(const TemperatureCase& row, std::ostream* out) { *out << row.what; }

class TemperatureRule : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(TemperatureRule, TakesEveryInRangeTemperatureAttributeInSlotOrder) {
  const auto& c = GetParam();
  const auto reading = ReadTemperatureAttributes(ParseSmartAttributes(SmartDataBlock(c.entries)));
  EXPECT_EQ(reading.temperatures, c.temperatures);
  EXPECT_TRUE(reading.hasLastRaw);
  EXPECT_EQ(reading.lastRaw, c.lastRaw);
  EXPECT_GT(reading.idSum, 0);  // attributes were read, so the disk counts as having SMART data
}

// Raw 0 and 150 are rejected while 1 and 149 pass, which pins both ends of the range. In the last
// row bytes 00 01 make 256, so lastRaw moves on although only 38 is kept. The names become test
// name suffixes and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Disks, TemperatureRule,
    ::testing::Values(TemperatureCase{"raw0", {{194, {0}}}, {}, 0}, TemperatureCase{"raw1", {{194, {1}}}, {1}, 1},
                      TemperatureCase{"raw149", {{194, {149}}}, {149}, 149},
                      TemperatureCase{"raw150", {{194, {150}}}, {}, 150},
                      TemperatureCase{"airflowAndTemperature", {{190, {33}}, {9, {7}}, {194, {36}}}, {33, 36}, 36},
                      TemperatureCase{"ssdTemperature", {{231, {45}}}, {45}, 45},
                      TemperatureCase{"lastRawOutOfRange", {{194, {38}}, {190, {0x00, 0x01}}}, {38}, 256}),
    [](const auto& info) { return info.param.what; });

TEST(SmartAttributes, NoTemperatureAttributeStillCountsAsData) {
  // Bytes 10 27 are little-endian 0x2710, or 10000 hours, and the ids 1 and 9 add up to 10.
  const auto reading = ReadTemperatureAttributes(ParseSmartAttributes(SmartDataBlock({{1, {}}, {9, {0x10, 0x27}}})));
  EXPECT_TRUE(reading.temperatures.empty());
  EXPECT_FALSE(reading.hasLastRaw);
  EXPECT_EQ(reading.powerOnHours, 10000);
  EXPECT_EQ(reading.idSum, 10);
}

TEST(AtaIdentify, DecodesRecordedBlock) {
  const AtaIdentity id = DecodeIdentify(ReadBlock("qemu-harddisk.identify.bin"));
  EXPECT_EQ(id.model, "QEMU HARDDISK");
  EXPECT_EQ(id.serial, "ACC0001");
  EXPECT_EQ(id.firmware, "2.5+");
  EXPECT_TRUE(id.smartSupported);
  // That is 976773168 sectors, more than a 28-bit address can count, so the 48-bit sector field
  // has to be the one decoded.
  EXPECT_EQ(id.sectors * 512, 500107862016u);  // the emulated disk's size
}

TEST(AtaIdentify, StringsAreByteSwappedWordsTrimmedOfPadding) {
  std::vector<uint8_t> block(512, 0);
  const char model[] = "  WDC WD10EZEX-08WN4A0                   ";  // 40 characters, leading blanks
  for (int i = 0; i < 40; i += 2) {
    block[54 + i] = uint8_t(model[i + 1]);  // word 27 onwards, low byte holds the second character
    block[54 + i + 1] = uint8_t(model[i]);
  }
  EXPECT_EQ(AtaString(block, 27, 20), "WDC WD10EZEX-08WN4A0");
  // Word 27 starts at byte 54, so 50 bytes end before the model and it must come back empty.
  EXPECT_EQ(DecodeIdentify(std::span(block).first(50)).model, "");  // block cut before the model
  EXPECT_FALSE(DecodeIdentify(block).smartSupported);               // word 83 not valid
}

TEST(NvmeHealthLog, DecodesRecordedLogPage) {
  NvmeHealth health;
  ASSERT_TRUE(ParseNvmeHealthLog(ReadBlock("qemu-nvme.health-log.bin"), health));
  EXPECT_EQ(health.temperatureKelvin, 323);  // smartctl: 50 Celsius
  EXPECT_EQ(health.temperatureCelsius, 50);
  EXPECT_EQ(health.powerOnHours, 0);
  EXPECT_EQ(health.sensorKelvin, (std::array<int, 8>{}));  // the emulated drive has the composite only
}

// Sensor N sits at bytes 200 + 2 (N - 1), little-endian kelvin; 0 means the
// drive does not implement it, and the probe leaves those out.
TEST(NvmeHealthLog, TemperatureSensorsFollowTheCompositeInTheProbe) {
  struct Case {
    const char* what;
    std::vector<int> kelvin;
    std::vector<std::pair<int, int>> probed;  // {sensor, °C}
  };
  // Celsius is kelvin minus 273, so 311 gives 38. The value 0x0200 has a zero low byte, so sensor
  // 8 would look unimplemented if its high byte were ignored.
  const Case cases[] = {
      {"none implemented", {}, {}},
      {"first two", {311, 305}, {{1, 38}, {2, 32}}},
      {"gap and the last", {0, 0, 330, 0, 0, 0, 0, 0x0200}, {{3, 57}, {8, 512 - 273}}},
  };
  for (const auto& c : cases) {
    const auto block = NvmeHealthBlock(318, 7, c.kelvin);
    NvmeHealth health;
    ASSERT_TRUE(ParseNvmeHealthLog(block, health)) << c.what;
    // Index n holds sensor n + 1, and positions beyond the given list must read 0.
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(health.sensorKelvin[n], n < c.kelvin.size() ? c.kelvin[n] : 0);
    testing::ReplayNvmeDevice device(testing::RecordedNvmeDrive{block});
    const DiskProbe probe = ProbeNvmeDisk(device);
    EXPECT_EQ(probe.nvmeSensors, c.probed) << c.what;
    // 318 K minus 273.
    EXPECT_EQ(probe.reading.lastRaw, 45) << c.what;  // the composite is unchanged by them
  }
}

TEST(NvmeHealthLog, PowerOnHoursAre128BitAndSaturate) {
  std::vector<uint8_t> log(512, 0);
  log[128] = 0x39;
  log[129] = 0x30;  // 12345 hours
  NvmeHealth health;
  ASSERT_TRUE(ParseNvmeHealthLog(log, health));
  EXPECT_EQ(health.powerOnHours, 12345);
  // A stored 0 kelvin must give 0, not -273.
  EXPECT_EQ(health.temperatureCelsius, 0);  // no temperature reported
  // Byte 140 is byte 12 of the 16-byte counter, so this adds 2^96 hours. The result must clamp to
  // INT64_MAX instead of losing the high bytes and returning 12345 again.
  log[140] = 1;
  ASSERT_TRUE(ParseNvmeHealthLog(log, health));
  EXPECT_EQ(health.powerOnHours, INT64_MAX);
  // One byte short of a full page is refused outright, though the fields tested here lie well
  // before the cut.
  EXPECT_FALSE(ParseNvmeHealthLog(std::span(log).first(511), health));
}

}  // namespace
}  // namespace caldera
