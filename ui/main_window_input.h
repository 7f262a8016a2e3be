#pragma once
// The main window's mouse handling, free of the window system: the hover
// state and what repaints with it, the cursor shape, where a press drags the
// window, click dispatch and the tooltip under the cursor.
#include <optional>
#include <vector>

#include "model/run_state.h"
#include "model/sensor_records.h"
#include "ui/main_window_commands.h"
#include "ui/main_window_hit_test.h"
#include "ui/main_window_tips.h"

namespace caldera {

class MainWindowInput {
 public:
  MainWindowInput(const SensorRecords& records, const RunState& run, MainWindowCommands& commands)
      : records_(records), run_(run), commands_(commands) {}

  struct Move {
    std::vector<PixelRect> repaint;
    bool handCursor = false;
  };
  Move OnMove(PixelPoint point);
  // The cursor left the window; returns what repaints (all of it).
  PixelRect OnLeave() { return ClearHover(hover_); }
  // A left-button press: true when it starts moving the window, which only
  // the non-interactive areas do.
  bool OnPress(PixelPoint point) const { return StartsDrag(point, Areas()); }
  // A left-button release: the click of the area under the point.
  void OnRelease(PixelPoint point);
  std::optional<MainWindowTip> TipAt(PixelPoint point) const { return caldera::TipAt(point, Areas(), records_); }

  const MainWindowHover& hover() const { return hover_; }
  // The panels and the rescan button where the next paint puts them.
  MainWindowMovingAreas Areas() const { return PlaceMovingAreas(records_, run_.discoveryDone.get()); }

 private:
  const SensorRecords& records_;
  const RunState& run_;
  MainWindowCommands& commands_;
  MainWindowHover hover_;
};

}  // namespace caldera
