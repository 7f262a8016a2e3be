/*
 * Converts the sensor records to a fixed-size byte record and back. FeedValuesOf reduces
 * temperatures to whole degrees, EncodeSensorFeed writes each value as four little-endian bytes at
 * its offset, and DecodeSensorFeed reads them from the same offsets, so both directions change
 * together.
 */
#include "model/sensor_feed_record.h"

#include <cmath>
#include <limits>

namespace caldera {
namespace {

// The fields lie back to back from byte 4 to byte 27; bytes 0 to 3 are not written and stay zero.
constexpr std::size_t kCpuOffset = 4, kBoardOffset = 8, kGpuOffset = 12, kDiskOffset = 16, kUsageOffset = 20,
                      kMemoryOffset = 24;

void PutLe32(SensorFeedBytes& bytes, std::size_t at, int32_t value) {
  // Shifting the unsigned form gives the same bytes on every machine: 300 becomes 2C 01 00 00, and
  // -1 four times FF.
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetLe32(std::span<const uint8_t> bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

// Drops the fraction towards zero, so 61.9 gives 61 and -3.7 gives -3. NaN and values beyond
// int32_t are handled before the cast, which would be undefined for them.
int32_t TruncatedDegrees(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kLow = static_cast<float>(std::numeric_limits<int32_t>::min());
  constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
  if (value <= kLow) return std::numeric_limits<int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(value));
}

SensorFeedValues FeedValuesOf(const SensorRecords& records) {
  SensorFeedValues values;
  // Without cores, cpu and usage keep the struct's defaults.
  if (!records.cores.empty()) {
    values.cpu = TruncatedDegrees(records.cores[0]->current.get());
    values.usage = records.cores[0]->usage.get();
  }
  values.board = TruncatedDegrees(records.board.current.get());
  values.gpu = TruncatedDegrees(records.gpu.current.get());
  values.disk = TruncatedDegrees(records.disks.current[0].get());
  values.memory = records.memory.load.get();
  return values;
}

SensorFeedBytes EncodeSensorFeed(const SensorFeedValues& values) {
  SensorFeedBytes bytes{};
  PutLe32(bytes, kCpuOffset, values.cpu);
  PutLe32(bytes, kBoardOffset, values.board);
  PutLe32(bytes, kGpuOffset, values.gpu);
  PutLe32(bytes, kDiskOffset, values.disk);
  PutLe32(bytes, kUsageOffset, values.usage);
  PutLe32(bytes, kMemoryOffset, values.memory);
  return bytes;
}

std::optional<SensorFeedValues> DecodeSensorFeed(std::span<const uint8_t> data) {
  // GetLe32 checks no bounds, so a record of any other length is refused before the first read.
  if (data.size() != kSensorFeedRecordSize) return std::nullopt;
  // Filled by position: the order here must follow the members of SensorFeedValues, not the
  // offsets.
  return SensorFeedValues{GetLe32(data, kCpuOffset),  GetLe32(data, kBoardOffset), GetLe32(data, kGpuOffset),
                          GetLe32(data, kDiskOffset), GetLe32(data, kUsageOffset), GetLe32(data, kMemoryOffset)};
}

}  // namespace caldera
