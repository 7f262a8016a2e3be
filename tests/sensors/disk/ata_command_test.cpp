#include "sensors/disk/ata_command.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

TEST(AtaPassThrough, SmartReadDataIsPioDataInOfOneSector) {
  const std::array<uint8_t, 16> expected = {0x85, 0x08, 0x0E, 0x00, 0xD0, 0x00, 0x01, 0x00,
                                            0x01, 0x00, 0x4F, 0x00, 0xC2, 0xA0, 0xB0, 0x00};
  EXPECT_EQ(BuildAtaPassThrough16(kSmartReadData), expected);
  EXPECT_EQ(BuildAtaPassThrough16(kIdentifyDevice)[14], 0xEC);
  EXPECT_EQ(BuildAtaPassThrough16(kSmartReadThresholds)[4], 0xD1);
}

TEST(AtaPassThrough, NonDataCommandsAskForTheResultRegisters) {
  const auto power = BuildAtaPassThrough16(kCheckPowerMode);
  EXPECT_EQ(power[1], 0x06);  // protocol 3: non-data
  EXPECT_EQ(power[2], 0x20);  // CK_COND, no transfer
  EXPECT_EQ(power[14], 0xE5);
  const auto enable = BuildAtaPassThrough16(kSmartEnable);
  EXPECT_EQ(enable[4], 0xD8);
  EXPECT_EQ(enable[6], 0x01);
}

TEST(AtaResultRegisters, ReadsDescriptorFormatSense) {
  // Current, RECOVERED ERROR, "ATA pass-through information available",
  // one ATA Status Return descriptor: count 0x00 (standby), status 0x50.
  const uint8_t sense[] = {0x72, 0x01, 0x00, 0x1D, 0,    0,    0,    14,   0x09, 0x0C, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x4F, 0x00, 0xC2, 0xA0, 0x50};
  uint8_t status = 0;
  const auto registers = ParseAtaResultRegisters(sense, &status);
  ASSERT_TRUE(registers);
  EXPECT_EQ(registers->count, 0x00);
  EXPECT_EQ(registers->lbaMid, 0x4F);
  EXPECT_EQ(registers->device, 0xA0);
  EXPECT_EQ(status, 0x50);
}

TEST(AtaResultRegisters, FindsTheDescriptorAmongOthersAndRejectsCutOnes) {
  std::vector<uint8_t> sense = {0x72, 0x01, 0x00, 0x1D, 0,    0,    0,    0,    0x00, 0x0A, 0x80, 0,    0,    0,
                                0,    0,    0,    0,    0,    0,  // information descriptor
                                0x09, 0x0C, 0x00, 0x04, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x51};
  sense[7] = uint8_t(sense.size() - 8);
  uint8_t status = 0;
  const auto registers = ParseAtaResultRegisters(sense, &status);
  ASSERT_TRUE(registers);
  EXPECT_EQ(registers->count, 0xFF);
  EXPECT_EQ(registers->features, 0x04);  // error register: aborted
  EXPECT_EQ(status & kAtaStatusError, kAtaStatusError);
  sense[7] = 20;  // additional length ends inside the ATA descriptor
  EXPECT_FALSE(ParseAtaResultRegisters(sense));
}

TEST(AtaResultRegisters, ReadsFixedFormatSense) {
  // libata without descriptor sense: error, status, device, count in the
  // information bytes, LBA in the command-specific bytes.
  uint8_t sense[18] = {0x70, 0, 0x01, 0x00, 0x50, 0xA0, 0x80, 10, 0x00, 0x01, 0x4F, 0xC2, 0x00, 0x1D};
  uint8_t status = 0;
  const auto registers = ParseAtaResultRegisters(sense, &status);
  ASSERT_TRUE(registers);
  EXPECT_EQ(registers->count, 0x80);
  EXPECT_EQ(registers->lbaHigh, 0xC2);
  EXPECT_EQ(status, 0x50);
  sense[13] = 0x00;  // an ordinary sense (no ATA information): no registers
  EXPECT_FALSE(ParseAtaResultRegisters(sense));
  EXPECT_FALSE(ParseAtaResultRegisters({}));
}

TEST(AtaPowerMode, OnlyTheStandbyModesCountAsAsleep) {
  for (const uint8_t mode : {0x00, 0x01}) EXPECT_TRUE(IsStandbyPowerMode(mode)) << int(mode);
  for (const uint8_t mode : {0x40, 0x41, 0x80, 0x81, 0x82, 0x83, 0xFF})
    EXPECT_FALSE(IsStandbyPowerMode(mode)) << int(mode);
}

}  // namespace
}  // namespace caldera
