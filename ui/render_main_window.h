#pragma once
// Paints the whole main window, 610 x 373, from the records, the settings,
// the run state and what the cursor is over. Three layers: frame, buttons and
// panels; texts; history curves, usage columns and statistics.
#include <cstddef>
#include <string>

#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/link_placement.h"
#include "ui/main_window_hover.h"
#include "ui/panel_placement.h"

namespace caldera {

struct MainWindowView {
  const SensorRecords& records;
  const Settings& settings;
  const RunState& run;
  MainWindowHover hover;
  bool autostartRegistered = false;
  // The tray icon is on screen: switched on and a tray host there to show it.
  bool trayShown = false;
};

// Where the parts that move were painted, for hit-testing and tooltips.
struct MainWindowPlaces {
  PanelPlacement panels;  // the panels and the rescan button
  LinkPlaces links;
};

MainWindowPlaces RenderMainWindow(ICanvas& canvas, const MainWindowView& view);

// The figure over a panel's bar; empty for none.
std::string PanelValueText(const SensorRecords& records, main_window_layout::PanelKind kind);
// The statistics pop-out's background under the button, for that many lines.
PixelRect StatisticsPopoutRect(const SensorRecords& records, std::size_t lineCount);

void DrawFrameLayer(ICanvas& canvas, const MainWindowView& view, const MainWindowPlaces& places);
void DrawTextLayer(ICanvas& canvas, const MainWindowView& view, const MainWindowPlaces& places);
void DrawHistoryLayer(ICanvas& canvas, const MainWindowView& view);

}  // namespace caldera
