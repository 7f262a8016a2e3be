#pragma once
// Which sensor panels the main window shows, where, and with which bar
// values; the rescan button follows the last panel.
#include <array>
#include <optional>

#include "model/panel_temperatures.h"
#include "model/sensor_records.h"
#include "ui/main_window_layout.h"

namespace caldera {

struct PanelSlot {
  main_window_layout::PanelKind kind = main_window_layout::PanelKind::kCpu;
  int x = 0;
};

struct PanelPlacement {
  bool placeholders = false;  // discovery has not finished: four "fetching" panels
  int count = 0;              // panels in use, left to right
  std::array<PanelSlot, main_window_layout::kPanelKindCount> panels{};
  PixelRect rescanButton = main_window_layout::kRescanButtonInitial;

  // The hit and tooltip area of a real panel of that kind; none for
  // placeholders or kinds not shown.
  std::optional<PixelRect> Area(main_window_layout::PanelKind kind) const;
};

PanelPlacement PlacePanels(const SensorRecords& records, bool discoveryDone);

// Whether the kind has a panel (and a statistics line) once discovery is done.
bool KindPresent(const SensorRecords& records, main_window_layout::PanelKind kind);

// The bar value of a panel, truncated toward zero; 0 for an empty bar.
int PanelBarValue(const SensorRecords& records, main_window_layout::PanelKind kind);

}  // namespace caldera
