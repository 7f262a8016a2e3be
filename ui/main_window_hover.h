#pragma once
// What the cursor is over, as far as the main window's picture shows it.
// The input side keeps it current from mouse moves and clears it when the
// cursor leaves the window; painting only reads it.
namespace caldera {

struct MainWindowHover {
  bool screenshot = false;
  bool alarm = false;
  bool settings = false;
  bool minimise = false;
  bool close = false;
  bool rescan = false;
  bool statistics = false;  // the statistics pop-out is open
  int link = -1;            // index into main_window_layout::kLinks, -1 for none

  bool operator==(const MainWindowHover&) const = default;
};

}  // namespace caldera
