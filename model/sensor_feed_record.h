#pragma once
// The record other programs subscribe to: seven little-endian signed 32-bit
// values at the start of 140 bytes, the rest zero. Temperatures are degrees
// Celsius truncated toward zero.
//
//   offset  0 reserved (0)     4 CPU (core 0)     8 board     12 graphics
//          16 disk 0          20 CPU usage %     24 memory load %
//          28..139 reserved (0)
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/sensor_records.h"

namespace caldera {

inline constexpr uint32_t kFeedDataId = 74;        // the data kind of a feed frame
inline constexpr uint32_t kFeedSubscribeKind = 1;  // the data kind that subscribes
inline constexpr std::size_t kSensorFeedRecordSize = 140;

using SensorFeedBytes = std::array<uint8_t, kSensorFeedRecordSize>;

struct SensorFeedValues {
  int32_t cpu = 0, board = 0, gpu = 0, disk = 0, usage = 0, memory = 0;
  bool operator==(const SensorFeedValues&) const = default;
};

// Core 0 stands for the CPU, not the hottest core; disk 0 for the disks, with
// no fallback to disk 1.
SensorFeedValues FeedValuesOf(const SensorRecords& records);

SensorFeedBytes EncodeSensorFeed(const SensorFeedValues& values);
// Nothing unless the data is exactly one record.
std::optional<SensorFeedValues> DecodeSensorFeed(std::span<const uint8_t> data);

// A reading truncated toward zero; NaN gives 0 and values beyond the range of
// int32_t give its bounds, so a wild reading cannot make the conversion undefined.
int32_t TruncatedDegrees(float value);

}  // namespace caldera
