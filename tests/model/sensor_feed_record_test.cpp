/*
 * Checks the sensor feed record: FeedValuesOf reduces the sensor records to whole numbers,
 * EncodeSensorFeed writes them as little-endian 32-bit fields at fixed offsets, and
 * DecodeSensorFeed reads them back. The first tests start from records, the later ones from plain
 * values and single floats.
 */
#include "model/sensor_feed_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace caldera {
namespace {

int32_t Le32At(const SensorFeedBytes& bytes, std::size_t at) {
  // The top byte is widened to uint32_t first, because shifting a byte of 128 or more by 24 could
  // overflow int.
  return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                              static_cast<uint32_t>(bytes[at + 3]) << 24);
}

struct FeedFixture : ::testing::Test {
  SensorRecords records;
  void AddCore(float current, int32_t usage = 0) {
    records.cores.push_back(std::make_unique<CoreRecord>());
    records.cores.back()->current = current;
    records.cores.back()->usage = usage;
  }
};

TEST_F(FeedFixture, CoreZeroAndDiskZeroAtTheirOffsetsAndTheRestZero) {
  AddCore(50.9f, 37);
  AddCore(70.2f);  // hotter, but the feed names core 0
  records.board.current = 41.6f;
  records.gpu.current = 63.99f;
  records.disks.current[0] = 0;
  records.disks.current[1] = 35;  // no fallback to disk 1
  records.memory.load = 58;
  const SensorFeedBytes bytes = EncodeSensorFeed(FeedValuesOf(records));
  EXPECT_EQ(Le32At(bytes, 0), 0);
  EXPECT_EQ(Le32At(bytes, 4), 50);
  EXPECT_EQ(Le32At(bytes, 8), 41);
  EXPECT_EQ(Le32At(bytes, 12), 63);
  EXPECT_EQ(Le32At(bytes, 16), 0);
  EXPECT_EQ(Le32At(bytes, 20), 37);
  EXPECT_EQ(Le32At(bytes, 24), 58);
  for (std::size_t i = 28; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

// The core list is empty here, so the conversion must not read core 0; the board value still comes
// through.
TEST_F(FeedFixture, NoCoresGivesZeroCpuAndUsage) {
  records.board.current = 30;
  const SensorFeedValues values = FeedValuesOf(records);
  EXPECT_EQ(values.cpu, 0);
  EXPECT_EQ(values.usage, 0);
  EXPECT_EQ(values.board, 30);
}

TEST(SensorFeedRecord, DecodesWhatWasEncodedAndOnlyAWholeRecord) {
  // -5 and 2147483647 show that the sign and the full positive range survive the round trip.
  const SensorFeedValues values{.cpu = -5, .board = 40, .gpu = 2147483647, .disk = 38, .usage = 100, .memory = 1};
  const SensorFeedBytes bytes = EncodeSensorFeed(values);
  EXPECT_EQ(DecodeSensorFeed(bytes), values);
  EXPECT_EQ(DecodeSensorFeed(std::span(bytes).first(139)), std::nullopt);
  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(0);
  EXPECT_EQ(DecodeSensorFeed(longer), std::nullopt);
}

TEST(SensorFeedRecord, TruncationTowardZeroNeverOverflows) {
  struct Row {
    float in;
    int32_t want;
  };
  // Converting NaN or an out-of-range float to int32_t is undefined in C++, so these need fixed
  // results: NaN gives 0, 1e20 the maximum. -3.7 gives -3, where rounding down would give -4.
  for (const Row row :
       {Row{50.9f, 50}, Row{-3.7f, -3}, Row{0.99f, 0}, Row{std::nanf(""), 0},
        Row{1e20f, std::numeric_limits<int32_t>::max()}, Row{-1e20f, std::numeric_limits<int32_t>::min()},
        Row{std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()}}) {
    EXPECT_EQ(TruncatedDegrees(row.in), row.want) << row.in;
  }
}

}  // namespace
}  // namespace caldera
