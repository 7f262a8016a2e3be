#pragma once
// Process-wide start-up and run state. Owned by the UI thread; worker threads
// read appState (and wait on stopEvent), and the hardware rescan picks the
// graphics source again (adlAvailable, gpuSource) while the timers read it.
#include <cstdint>
#include <string>

#include "base/relaxed.h"
#include "base/stop_event.h"

namespace caldera {

enum AppStateValue : int32_t { kAppRunning = 1, kAppExiting = 2 };
enum GpuSourceValue : int32_t { kGpuSourceUnset = 0, kGpuSourceNvidia = 1, kGpuSourceAmd = 2 };

struct RunState {
  bool hiddenMode = false;            // no window is to be shown ("-hide")
  bool showMainWindow = true;         // the main window is meant to be visible
  bool floatFromCommandLine = false;  // "/tray /showflowwindow" forces the floating window on
  Relaxed<int32_t> appState{kAppRunning};
  std::string programFolder;         // folder of the executable, with a trailing '/'
  int32_t driverReady = 0;           // result of InitHardwareAccess; nonzero = ready
  Relaxed<int32_t> adlAvailable{0};  // result of LoadAdl
  Relaxed<int32_t> gpuSource{kGpuSourceUnset};
  StopEvent stopEvent;                 // ends the board-and-disk thread
  Relaxed<bool> discoveryDone{false};  // set just before UM_DISCOVERY_DONE
  bool samplingStarted = false;        // UI thread: discovery has handed the records over
  bool win8OrLater = false;            // GetOsVersionCode() > 26
};

// The operating-system generation code; every Linux counts as a current system.
inline int32_t GetOsVersionCode() { return 28; }

}  // namespace caldera
