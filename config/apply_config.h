#pragma once
// Start-up application of the settings file to the Settings record, and the
// re-read of the two window switches when a second start activates this one.
#include "config/config_store.h"
#include "model/run_state.h"
#include "model/settings.h"

namespace caldera {

// Reads every key in its fixed order with the OrInit readers (so every absent
// key except "MusicSet"/"MusicPath" is written with its init text, all of them
// in one write) and takes each value over by its rule. Hidden mode forces both window switches off
// without reading them; "/tray /showflowwindow" forces the floating window on.
void ApplyConfig(ConfigStore& store, const RunState& run, Settings& settings);

// What the shell shows after ReloadWindowVisibility: the taskbar window first,
// then the floating window.
struct WindowVisibility {
  bool taskWindow = false;
  bool floatWindow = false;
};

// Takes over the file if it changed on disk, re-reads "Set"/"FloatWindow" and
// "Set"/"TaskWindow" into settings and clears hidden mode.
WindowVisibility ReloadWindowVisibility(ConfigStore& store, RunState& run, Settings& settings);

// The alarm file path that "MusicSet"/"MusicPath" gives for this run: empty
// (the built-in sound) when the text ends in "mp3" or "wma" in any letter case.
std::string AlarmFileFromMusicPath(const std::string& musicPath);

}  // namespace caldera
