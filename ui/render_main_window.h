#pragma once
// Paints the whole main window, 610 x 373, from the records, the settings,
// the run state and what the cursor is over. Three layers: frame, buttons and
// panels; texts; history curves, usage columns and statistics.
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/main_window_hover.h"
#include "ui/panel_placement.h"

namespace caldera {

struct MainWindowView {
  const SensorRecords& records;
  const Settings& settings;
  const RunState& run;
  MainWindowHover hover;
  bool autostartRegistered = false;
};

// Returns where the panels and the rescan button were painted.
PanelPlacement RenderMainWindow(ICanvas& canvas, const MainWindowView& view);

void DrawFrameLayer(ICanvas& canvas, const MainWindowView& view, const PanelPlacement& placement);
void DrawTextLayer(ICanvas& canvas, const MainWindowView& view, const PanelPlacement& placement);
void DrawHistoryLayer(ICanvas& canvas, const MainWindowView& view);

}  // namespace caldera
