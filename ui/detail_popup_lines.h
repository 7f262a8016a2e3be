#pragma once
// What the detail pop-up lists: one line per reading that is there, in a
// fixed order (CPU, graphics card, disk, board temperatures, then the CPU
// usage and the memory usage), each value coloured by the user's thresholds (a
// temperature by its kind's warning limit).
#include <string>
#include <vector>

#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas.h"

namespace caldera {

inline constexpr Argb kDetailLabelColour = MakeArgb(0xFE, 0, 0, 0);
inline constexpr Argb kDetailHot = MakeArgb(0xFA, 0xFF, 0x00, 0x00);
inline constexpr Argb kDetailWarm = MakeArgb(0xFA, 0xF5, 0x5D, 0x1D);
inline constexpr Argb kDetailNormal = MakeArgb(0xFA, 0x16, 0x6D, 0x0B);

// The temperatures in the alarm's kind order.
enum class DetailItem { kCpu = 0, kGpu, kDisk, kBoard, kCpuUsage, kMemory };

struct DetailLine {
  DetailItem item;
  std::string label, value;
  Argb colour;
  bool operator==(const DetailLine&) const = default;
};

// The value truncated toward zero: at least high is hot, at least normal warm.
Argb DetailValueColour(float value, int high, int normal);

// The lines of the readings there are now. A temperature needs 0 < t < 130;
// the CPU lines need at least one core; the memory line is always there.
std::vector<DetailLine> DetailPopupLines(const SensorRecords& records, const Settings& settings);

}  // namespace caldera
