#pragma once
// The GUI's own command line: "-hide", "/tray" and "/tray /showflowwindow".
#include <string_view>

#include "model/run_state.h"

namespace caldera {

struct CommandLineFlags {
  bool hiddenMode = false;
  bool showMainWindow = true;
  bool floatFromCommandLine = false;
  bool operator==(const CommandLineFlags&) const = default;
};

// Matches the options on a lower-case copy of the line (program name excluded):
// "-hide" only as the whole line; "/tray" anywhere hides the main window, and
// "/showflowwindow" after the first six characters then forces the floating
// window on.
CommandLineFlags ParseCommandLine(std::string_view commandLine);

// Copies the parsed flags into the run state.
void ApplyCommandLine(const CommandLineFlags& flags, RunState& run);

}  // namespace caldera
