/*
 * Provides test doubles that stand in for the windows, timers, system services and sensors around
 * the lifecycle and the scheduler. RecordingShell and RecordingServices append one text line per
 * logged call to a CallLog owned by the test; given the same log, their entries interleave in true
 * call order. Answers come from public fields that a test sets beforehand, and a few calls change
 * those fields so that later answers fit. NullReaders supplies sensors that deliver nothing.
 */
#pragma once
// A shell and service set that write every call into one shared log, so the
// tests can check what the lifecycle does and in which order.
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/sampling_scheduler.h"

namespace caldera::testing {

using CallLog = std::vector<std::string>;

// Keeps switches short in the log, as in "ShowMainWindow 1". Tests compare these texts, so a
// change here changes the expected entries.
inline std::string Flag(bool on) { return on ? "1" : "0"; }

// One object serves three interfaces, so window calls and timer calls land in the same sequence.
class RecordingShell : public ILifecycleShell, public ISchedulerShell, public ITimerHost {
 public:
  // Keeps a reference, so the log must outlive the shell.
  explicit RecordingShell(CallLog& log) : log_(log) {}
  // The main window's close request runs OnClose at once, as QWidget::close does.
  Lifecycle* lifecycle = nullptr;
  // The answer of FloatWindowExists. CreateFloatWindow sets it whatever its show argument is, and
  // nothing in this class clears it again.
  bool floatExists = false;

  void ShowMainWindow(bool show) override { log_.push_back("ShowMainWindow " + Flag(show)); }
  void ActivateMainWindow() override { log_.push_back("ActivateMainWindow"); }
  void CentreMainWindow() override { log_.push_back("CentreMainWindow"); }
  void SetWindowIcons() override { log_.push_back("SetWindowIcons"); }
  void LayoutMainWindow() override { log_.push_back("LayoutMainWindow"); }
  void LoadMainWindowImages() override { log_.push_back("LoadMainWindowImages"); }
  void InvalidateMainWindow() override { log_.push_back("InvalidateMainWindow"); }
  void InvalidateGraph() override { log_.push_back("InvalidateGraph"); }
  // OnClose runs inside this call, so whatever it logs stands between "CloseMainWindow" and the
  // closing line with the outcome. While lifecycle is null, only the first entry is written.
  void CloseMainWindow() override {
    log_.push_back("CloseMainWindow");
    if (lifecycle) {
      const CloseOutcome outcome = lifecycle->OnClose();
      log_.push_back(outcome == CloseOutcome::kHidden ? "closed: hidden" : "closed: shut down");
    }
  }
  void ShowInformation(const std::string& text, const std::string& caption) override {
    log_.push_back("ShowInformation " + text + " | " + caption);
  }
  void PostQuit(int code) override { log_.push_back("PostQuit " + std::to_string(code)); }
  bool FloatWindowExists() override { return floatExists; }
  void CreateFloatWindow(bool show) override { log_.push_back("CreateFloatWindow " + Flag(show)); floatExists = true; }
  void ShowFloatWindow(bool show) override { log_.push_back("ShowFloatWindow " + Flag(show)); }
  void ShowTaskWindow(bool show) override { log_.push_back("ShowTaskWindow " + Flag(show)); }
  void CreateNoticePopup(bool show) override { log_.push_back("CreateNoticePopup " + Flag(show)); }
  void CreateDetailPopup(int height) override { log_.push_back("CreateDetailPopup " + std::to_string(height)); }
  void FindTaskbarWindows() override { log_.push_back("FindTaskbarWindows"); }
  void ReserveTaskbarSpace() override { log_.push_back("ReserveTaskbarSpace"); }
  void PlaceTaskWindow() override { log_.push_back("PlaceTaskWindow"); }
  void ReleaseTaskbarSpace() override { log_.push_back("ReleaseTaskbarSpace"); }
  // The call is logged before the answer is given, so an attempt that reports no window, with
  // tipWindowExists set to false, shows up as well.
  bool ShowGraphicsTip() override { log_.push_back("ShowGraphicsTip"); return tipWindowExists; }
  bool tipWindowExists = true;
  void StartDiscoveryWorker() override { log_.push_back("StartDiscoveryWorker"); }
  void StartBoardAndDiskWorker() override { log_.push_back("StartBoardAndDiskWorker"); }

  void CleanMemory() override { log_.push_back("CleanMemory"); }
  // This query and the next one, like the empty overrides nearby, leave no trace in the log, so a
  // test cannot tell from it whether they were called.
  bool IsFullScreenAppActive() override { return false; }
  bool FloatWindowVisible() override { return false; }
  void RaiseFloatWindowTopmost() override {}
  void OnAlarmState(bool) override {}
  void SendSensorFeed() override { log_.push_back("SendSensorFeed"); }
  void TaskbarTick() override {}

  // Writes the id and then the period, so ArmTimer(3, 1000) gives "ArmTimer 3 1000". No timer runs
  // behind it; a test has to deliver the ticks itself.
  void ArmTimer(int id, int periodMs) override {
    log_.push_back("ArmTimer " + std::to_string(id) + " " + std::to_string(periodMs));
  }
  void KillTimer(int id) override { log_.push_back("KillTimer " + std::to_string(id)); }

 private:
  CallLog& log_;
};

class RecordingServices : public ILifecycleServices {
 public:
  explicit RecordingServices(CallLog& log) : log_(log) {}
  // Returned by InitHardwareAccess, as adl is by LoadAdl. Set them before the lifecycle asks to
  // play another outcome.
  int32_t hardwareReady = 1;
  int32_t adl = 0;
  bool suiteRunning = false;
  bool tipShown = false;

  std::string ProgramFolder() override { log_.push_back("ProgramFolder"); return "/opt/caldera/"; }
  std::string ReadGpuNames() override { log_.push_back("ReadGpuNames"); return "Test Adapter"; }
  int32_t LoadAdl() override { log_.push_back("LoadAdl"); return adl; }
  // The folder becomes part of the entry, which shows whether the caller passed on the one from
  // ProgramFolder: "InitHardwareAccess /opt/caldera/".
  int32_t InitHardwareAccess(const std::string& folder) override {
    log_.push_back("InitHardwareAccess " + folder);
    return hardwareReady;
  }
  void ShutdownHardwareAccess() override { log_.push_back("ShutdownHardwareAccess"); }
  bool QueryAutostart() override { log_.push_back("QueryAutostart"); return true; }
  void ApplyConfig() override { log_.push_back("ApplyConfig"); }
  // As the settings file would: the stored switches come back, HiddenMode ends.
  void ReloadWindowVisibility() override {
    log_.push_back("ReloadWindowVisibility");
    // Both pointers are optional and not owned. With both null the call is only logged; with the
    // defaults below, a reload turns the float window on and the task window off.
    if (run) run->hiddenMode = false;
    if (settings) {
      settings->floatWindow = storedFloatWindow;
      settings->taskWindow = storedTaskWindow;
    }
  }
  RunState* run = nullptr;
  Settings* settings = nullptr;
  // The values that the settings file would hold. They are kept apart from Settings, so a test can
  // see switches changed at run time being overwritten by the reload.
  bool storedFloatWindow = true;
  bool storedTaskWindow = false;
  // The same text as RecordingShell writes, so in a shared log the entry does not tell which of
  // the two was called.
  void SendSensorFeed() override { log_.push_back("SendSensorFeed"); }
  bool SuiteMainProgramRunning() override { log_.push_back("SuiteMainProgramRunning"); return suiteRunning; }
  bool GraphicsTipShown() override { return tipShown; }
  // From here on GraphicsTipShown answers true, so a second pass through the same object sees the
  // tip as already shown. That query itself is not logged.
  void MarkGraphicsTipShown() override { log_.push_back("MarkGraphicsTipShown"); tipShown = true; }

 private:
  CallLog& log_;
};

// The overrides with reference parameters leave them untouched, so the caller keeps the values it
// had before the read.
class NullReaders : public ISensorReaders {
 public:
  void ReadCpuTemperature(int, double&) override {}
  // The callback is never called, as if no core had reported.
  void SampleCoreTemperatures(int, const std::function<void(int, double)>&) override {}
  void ReadAdlTemperature(double&) override {}
  void ReadNvidiaTemperature(int&, int&, int&) override {}
  int GetCpuUsage() override { return 0; }
  MemoryStatus ReadMemoryStatus() override { return {}; }
};

}  // namespace caldera::testing
