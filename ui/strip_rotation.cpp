/*
 * Picks the next reading to show and words it. NextRotationItem steps round the items and asks
 * RotationItemFor about each, which checks the mask bit, takes the raw value from Reading, drops
 * missing, non-finite or out-of-range values and formats the rest for the surface. No state is
 * kept here: the caller passes in the index last shown.
 */
#include "ui/strip_rotation.h"

#include <cmath>
#include <cstdio>

namespace caldera {
namespace {

struct ItemWording {
  const char* floatFormat;  // takes an int
  const char* trayFormat;   // takes a double, except memory (int)
};

// In rotation order; bit i of the item set enables item i.
constexpr ItemWording kWording[kRotationItemCount] = {
    {"CPU: %d ℃", "CPU:%.0f℃"},   {"显卡: %d ℃", "显卡:%.0f℃"}, {"硬盘: %d ℃", "硬盘:%.0f℃"},
    {"主板: %d ℃", "主板:%.0f℃"}, {"CPU: %d %%", "CPU:%.0f%%"}, {"内存: %d %%", "内存:%d%%"},
};

float DiskCurrent(const DiskTable& disks) {
  const float first = disks.current[0].get();
  // A first reading of exactly 0 counts as missing when the disk count is not 0, and the second
  // entry stands in: 0 and 41 give 41.
  if (first == 0.0f && disks.diskCount.get() != 0) return disks.current[1].get();
  return first;
}

// The raw reading, or nothing when the item needs a CPU record that is missing.
std::optional<float> Reading(RotationStyle style, int index, const SensorRecords& records) {
  const bool haveCore = !records.cores.empty();
  switch (index) {
    case 0: return haveCore ? std::optional(records.cores[0]->current.get()) : std::nullopt;
    case 1: return records.gpu.current.get();
    case 2: return DiskCurrent(records.disks);
    case 3: return records.board.current.get();
    case 4:
      if (haveCore) return float(records.cores[0]->usage.get());
      // Without a CPU record the tray shows a usage of 0, while the floating strip skips the item.
      return style == RotationStyle::kTrayIcon ? std::optional(0.0f) : std::nullopt;
    default: return float(records.memory.load.get());
  }
}

bool TemperatureQualifies(RotationStyle style, float value) {
  if (style == RotationStyle::kFloatStrip) {
    // Whole degrees from 1 to 130 after truncation.
    return value >= 1.0f && value < 131.0f;
  }
  // The tray tests the untruncated value: 0.4 passes here but not on the strip, and 120.5 fails
  // here though the strip would show 120.
  return value > 0.0f && value <= 120.0f;
}

std::string Format(const char* format, auto value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::optional<RotationShown> RotationItemFor(RotationStyle style, int index, const SensorRecords& records,
                                             uint8_t mask) {
  if (index < 0 || index >= kRotationItemCount || (mask & (1u << index)) == 0) return std::nullopt;
  const std::optional<float> reading = Reading(style, index, records);
  // NaN and infinity must be dropped before the int conversions below, which are undefined for
  // them.
  if (!reading || !std::isfinite(*reading)) return std::nullopt;
  if (!IsUsageItem(index) && !TemperatureQualifies(style, *reading)) return std::nullopt;
  RotationShown shown;
  shown.index = uint8_t(index);
  if (style == RotationStyle::kFloatStrip) {
    const int whole = int(*reading);
    shown.value = float(whole);
    shown.text = Format(kWording[index].floatFormat, whole);
  } else {
    shown.value = *reading;
    // The memory format has %d and the others %.0f; an argument of the other type would be
    // undefined behaviour in snprintf.
    shown.text = index == 5 ? Format(kWording[index].trayFormat, int(*reading))
                            : Format(kWording[index].trayFormat, double(*reading));
  }
  return shown;
}

std::optional<RotationShown> NextRotationItem(RotationStyle style, uint8_t after, const SensorRecords& records,
                                              uint8_t mask) {
  int index = after;
  for (int tried = 0; tried < kRotationItemCount; ++tried) {
    // The start value 0xFF wraps to 0 in uint8_t, and 5 becomes 6, which the next line turns into
    // 0. The item at `after` comes last, so a sole qualifying item is shown again.
    index = uint8_t(index + 1);
    if (index >= kRotationItemCount) index = 0;
    if (auto shown = RotationItemFor(style, index, records, mask)) return shown;
  }
  return std::nullopt;
}

}  // namespace caldera
