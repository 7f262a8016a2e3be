#pragma once
// The temperature each main-window panel shows, by the panels' own ranges:
// the window paints it, the metrics publish it.
#include <optional>

#include "model/sensor_records.h"

namespace caldera {

enum class PanelTemperatureKind { kCpu, kGraphics, kDisk, kBoard };

inline constexpr PanelTemperatureKind kPanelTemperatureKinds[] = {
    PanelTemperatureKind::kCpu, PanelTemperatureKind::kGraphics, PanelTemperatureKind::kDisk,
    PanelTemperatureKind::kBoard};

// The disk reading the main window shows: disk 0 when 0 < it < 100, else
// disk 1 when there are several disks; none otherwise.
std::optional<float> ShownDiskTemperature(const DiskTable& disks);

// The panel's number: the hottest core, the graphics card, the shown disk or
// the board, when its kind is valid and the value lies in the panel's range
// (above 0, below 150; below 100 for disks); none when the panel shows none.
std::optional<float> PanelTemperature(const SensorRecords& records, PanelTemperatureKind kind);

}  // namespace caldera
