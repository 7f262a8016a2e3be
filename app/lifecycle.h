#pragma once
// The order in which the program starts, samples and ends, over the windows
// and services (WindowsAndServices), the subsystems below them (ILifecycleServices),
// the worker threads and the sampling timers. Every operation runs on the UI
// thread.
#include <string>

#include "app/event_loop.h"
#include "app/lifecycle_services.h"
#include "app/sampling_scheduler.h"
#include "app/windows_and_services.h"
#include "app/worker_launcher.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"

namespace caldera {

// How long after start the program waits for a tray host before it puts
// the floating strip up for the run.
inline constexpr int kTrayHostWaitMs = 30000;

enum class CloseOutcome {
  kHidden,    // the program keeps running; the window stays alive
  kShutDown,  // the shutdown sequence ran; the window may be destroyed
};

class Lifecycle {
 public:
  Lifecycle(RunState& run, Settings& settings, SensorRecords& records, SamplingScheduler& scheduler,
            const WindowsAndServices& surfaces, ILifecycleServices& services, IWorkerLauncher& workers,
            IEventLoop& loop);

  // Creation of the main window: hardware access, then InitAfterDriver and
  // timer 13. When the hardware access is not ready, shows the driver failure
  // box and posts the quit; nothing else starts.
  void OnCreate();
  // Hides or shows the main window by HiddenMode / ShowMainWindow, after
  // creation. Nothing is shown after a driver failure.
  void ShowInitially();
  // UM_DISCOVERY_DONE: arms the sampling timers, creates the secondary
  // windows and starts the board-and-disk thread. Returns 0.
  int64_t StartSampling();
  // UM_ACTIVATE_INSTANCE from a second start: shows the main window, which
  // then counts as shown (ShowMainWindow), and re-reads the switches. Returns 0.
  int64_t OnActivateInstance();
  // A close request for the main window (user or program).
  CloseOutcome OnClose();
  // The exit command.
  void RequestExit();
  // After a command switched off a surface: ends the program when none is on
  // (the floating and tray windows count only when they exist). The start
  // never calls it: a tray icon switched on waits for its host.
  void ExitIfNothingShown();
  // kTrayHostWaitMs after start: where no tray host has come up, the strip is
  // switched off and the main window hidden, so that nothing is seen, the
  // floating strip is switched on for this run, not stored. Hidden mode shows
  // nothing, by design.
  void OnTrayHostWaitOver();
  // The session asks the program to end (a termination signal): the exit
  // order runs whatever else is running, the suite's main program included.
  void Terminate();

  // The check box "开机启动": queried at start, flipped by the check box and
  // set again to what the autostart service reports after applying it.
  bool autostartRegistered() const { return autostartRegistered_; }
  void SetAutostartRegistered(bool on) { autostartRegistered_ = on; }
  // The adapter description named at window creation (kept in the records,
  // where a rescan renews it).
  std::string graphicsDescription() const { return records_.gpuDescription.get(); }

 private:
  void InitAfterDriver();
  void ShutdownSequence();
  bool MainWindowWanted() const { return !run_.hiddenMode && run_.showMainWindow; }

  RunState& run_;
  Settings& settings_;
  SensorRecords& records_;
  SamplingScheduler& scheduler_;
  const WindowsAndServices& surfaces_;
  ILifecycleServices& services_;
  IWorkerLauncher& workers_;
  IEventLoop& loop_;
  bool autostartRegistered_ = false;
};

}  // namespace caldera
