#pragma once
// The tooltips of the main window: which area shows a tip, over which tool
// rectangle, and the texts with the per-device details from the records.
#include <chrono>
#include <optional>
#include <string>

#include "model/sensor_records.h"
#include "ui/main_window_hit_test.h"

namespace caldera {

struct MainWindowTip {
  PixelRect tool;  // the tip stays while the cursor stays inside
  std::string text;
};

// The tip for the point, or nullopt where the window shows none.
std::optional<MainWindowTip> TipAt(PixelPoint point, const MainWindowPlaces& places, const SensorRecords& records);

// The panel and column texts, one line per core, adapter note or disk.
std::string CpuTipText(const SensorRecords& records);
std::string GraphicsTipText(const SensorRecords& records);
// now: the steady clock, against which a paced disk reading's age is told.
std::string DiskTipText(const SensorRecords& records, std::chrono::steady_clock::time_point now);
std::string DiskTipText(const SensorRecords& records);
std::string BoardTipText(const SensorRecords& records);
std::string MemoryTipText(const MemoryStatus& memory);
// "温度来源: chip reading (id)" while the panel shows a source the user
// chose; empty while the automatic rules decide.
std::string ChosenSourceTipLine(const SensorRecords& records, SensorPanel panel);

}  // namespace caldera
