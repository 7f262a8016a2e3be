#pragma once
// The rotating reading of the floating strip and the tray icon: which items
// qualify, how each is worded, and the snapshot the rotation publishes
// for the painter. The two surfaces share the order and the bits of the item
// set but differ in their wording and their temperature limits.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "model/sensor_records.h"

namespace caldera {

enum class RotationStyle { kFloatStrip, kTrayIcon };

inline constexpr int kRotationItemCount = 6;
// Items 4 and 5 are usages (percent); 0 to 3 temperatures.
constexpr bool IsUsageItem(int index) { return index >= 4; }

struct RotationShown {
  uint8_t index = 0;
  float value = 0;   // the floating strip keeps whole numbers (truncated)
  std::string text;  // UTF-8
  bool operator==(const RotationShown&) const = default;
};

// The item at index when its bit is set in mask and its reading qualifies.
std::optional<RotationShown> RotationItemFor(RotationStyle style, int index, const SensorRecords& records,
                                             uint8_t mask);

// The first qualifying item after index `after` (0xFF starts at item 0),
// trying each item once; nothing when no item qualifies.
std::optional<RotationShown> NextRotationItem(RotationStyle style, uint8_t after, const SensorRecords& records,
                                              uint8_t mask);

// The item one rotation last published, read by its painter; both on the
// user-interface thread.
class RotationSnapshot {
 public:
  void Publish(RotationShown shown) { shown_ = std::move(shown); }
  // Nothing until the first publication.
  std::optional<RotationShown> Read() const { return shown_; }

 private:
  std::optional<RotationShown> shown_;
};

}  // namespace caldera
