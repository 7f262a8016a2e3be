#pragma once
// Where the areas that follow the sensors present sit: one panel per kind
// found, left to right, and the rescan button behind the last one. Painting
// and hit-testing place them by the same rule.
#include <array>
#include <optional>

#include "model/sensor_records.h"
#include "ui/main_window_layout.h"

namespace caldera {

struct MainWindowMovingAreas {
  // The hit and tooltip area of each panel, by main_window_layout::PanelKind;
  // empty while the panel is not shown (also before discovery, when the
  // placeholders stand there).
  std::array<std::optional<PixelRect>, main_window_layout::kPanelKindCount> panels;
  // The left edge each shown panel is painted at.
  std::array<std::optional<int>, main_window_layout::kPanelKindCount> panelX;
  PixelRect rescanButton = main_window_layout::kRescanButtonInitial;
  bool operator==(const MainWindowMovingAreas&) const = default;
};

// Whether the panel of a kind is shown once discovery is done. The graphics
// panel also stands for several adapters without a reading.
bool PanelShown(const SensorRecords& records, main_window_layout::PanelKind kind);

MainWindowMovingAreas PlaceMovingAreas(const SensorRecords& records, bool discoveryDone);

}  // namespace caldera
