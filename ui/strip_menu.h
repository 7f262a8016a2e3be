#pragma once
// The context menu of the floating strip and the tray icon: its items in
// order, and which are checked and which disabled for the current state.
#include <array>

#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/main_window_commands.h"

namespace caldera {

struct StripMenuItem {
  int command;  // 0: a separator
  const char* text;
};

// "窗口右键", top to bottom.
const std::array<StripMenuItem, 22>& StripMenuItems();

struct StripMenuView {
  const Settings& settings;
  const RunState& run;
  const SensorRecords& records;
  bool floatShown;  // the floating strip's switch
  bool trayShown;   // the tray icon's switch, counting a missing host as off
};

struct StripMenuItemState {
  bool checked = false;
  bool enabled = true;
  bool operator==(const StripMenuItemState&) const = default;
};
StripMenuItemState StripMenuState(int command, const StripMenuView& view);

}  // namespace caldera
