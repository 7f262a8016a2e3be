/*
 * Decides which number a panel shows, or that it shows none. The validity flag is checked first,
 * then the value against the panel's range; disks take an extra step through ShownDiskTemperature,
 * which picks between the first two.
 */
#include "model/panel_temperatures.h"

#include <algorithm>

namespace caldera {
namespace {

// Both ends are excluded, so 0 counts as no reading; a NaN fails the comparisons and gives none as
// well.
std::optional<float> InRange(float value, float upper) {
  if (value > 0 && value < upper) return value;
  return std::nullopt;
}

}  // namespace

std::optional<float> ShownDiskTemperature(const DiskTable& disks) {
  const float first = disks.current[0];
  if (first > 0 && first < 100) return first;
  // The second disk's value is returned unchecked: with 0 and 41 the result is 41, with 0 and 120
  // it is 120, which PanelTemperature's own range check then drops.
  if (disks.diskCount >= 2) return disks.current[1].get();
  return std::nullopt;
}

std::optional<float> PanelTemperature(const SensorRecords& records, PanelTemperatureKind kind) {
  switch (kind) {
    case PanelTemperatureKind::kCpu: {
      // The first core decides whether there is a reading, the hottest one is shown.
      if (!records.flags.cpuValid || records.cores.empty() || !InRange(records.cores[0]->current, 150)) return {};
      float hottest = records.cores[0]->current;
      for (const auto& core : records.cores) hottest = std::max(hottest, core->current.get());
      return hottest;
    }
    case PanelTemperatureKind::kGraphics:
      if (!records.flags.gpuValid) return {};
      return InRange(records.gpu.current, 150);
    case PanelTemperatureKind::kDisk: {
      if (!records.flags.diskValid) return {};
      const std::optional<float> shown = ShownDiskTemperature(records.disks);
      return shown ? InRange(*shown, 100) : std::nullopt;
    }
    case PanelTemperatureKind::kBoard:
      if (!records.flags.boardValid) return {};
      return InRange(records.board.current, 150);
  }
  return {};
}

}  // namespace caldera
