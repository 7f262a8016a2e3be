#pragma once
// The main window's mouse handling, free of the window system: the hover
// state and what repaints with it, the cursor shape, where a press drags the
// window, click dispatch and the tooltip under the cursor. places are where
// the last paint put the parts that move.
#include <optional>
#include <vector>

#include "model/sensor_records.h"
#include "ui/main_window_commands.h"
#include "ui/main_window_hit_test.h"
#include "ui/main_window_tips.h"

namespace caldera {

class MainWindowInput {
 public:
  MainWindowInput(const SensorRecords& records, MainWindowCommands& commands)
      : records_(records), commands_(commands) {}

  struct Move {
    std::vector<PixelRect> repaint;
    bool handCursor = false;
  };
  Move OnMove(PixelPoint point, const MainWindowPlaces& places);
  // The cursor left the window; returns what repaints (all of it).
  PixelRect OnLeave() { return ClearHover(hover_); }
  // A left-button press: true when it starts moving the window, which only
  // the non-interactive areas do.
  bool OnPress(PixelPoint point, const MainWindowPlaces& places) const { return StartsDrag(point, places); }
  // A left-button release: the click of the area under the point.
  void OnRelease(PixelPoint point, const MainWindowPlaces& places) {
    commands_.Click(AreaAt(point, places), places, point);
  }
  std::optional<MainWindowTip> TipAt(PixelPoint point, const MainWindowPlaces& places) const {
    return caldera::TipAt(point, places, records_);
  }

  const MainWindowHover& hover() const { return hover_; }

 private:
  const SensorRecords& records_;
  MainWindowCommands& commands_;
  MainWindowHover hover_;
};

}  // namespace caldera
