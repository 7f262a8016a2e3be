/*
 * Stands in for the program's windows and services with objects that act on nothing real: a
 * command becomes a line of text in a CallLog owned by the caller, and a question is answered from
 * a public field or a fixed value. A test sets those fields first, drives the lifecycle or
 * scheduler through the interfaces, then compares the log's strings and their order, so the
 * wording of an entry is part of what the tests rely on. RecordingSurfaces bundles the window and
 * service recorders behind the pointers of one WindowsAndServices. The recorders keep a reference
 * to the log, which must therefore be built before them and outlive them.
 */
#pragma once
// Windows, services, timers, workers and the event loop that write every call
// into one shared log, so the tests can check what the lifecycle and the
// timers do and in which order.
#include <functional>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/lifecycle.h"
#include "app/lifecycle_services.h"
#include "app/sampling_scheduler.h"
#include "app/windows_and_services.h"
#include "app/worker_launcher.h"
#include "sensors/sensor_readers.h"

namespace caldera::testing {

using CallLog = std::vector<std::string>;

// Gives switches one spelling in the log, so showing the main window reads "ShowMainWindow 1" and
// hiding it "ShowMainWindow 0".
inline std::string Flag(bool on) { return on ? "1" : "0"; }

// Base of the recorders below, which inherit it privately: they can call Log, but code holding one
// cannot use it as a Recorder. Their using-declaration takes over this constructor, so each is
// built from the log alone.
class Recorder {
 public:
  explicit Recorder(CallLog& log) : log_(log) {}

 protected:
  void Log(const std::string& call) { log_.push_back(call); }

 private:
  // A reference, not a copy: this is what puts the entries of separate recorders into one
  // sequence, where order across windows and services can be checked.
  CallLog& log_;
};

class RecordingMainWindow : public IMainWindowSurface, Recorder {
 public:
  using Recorder::Recorder;
  // The close request runs OnClose at once, as QWidget::close does.
  Lifecycle* lifecycle = nullptr;

  void Show(bool show) override { Log("ShowMainWindow " + Flag(show)); }
  void Activate() override { Log("ActivateMainWindow"); }
  void CentreOnWorkArea() override { Log("CentreMainWindow"); }
  void Invalidate() override { Log("InvalidateMainWindow"); }
  void InvalidateGraph() override { Log("InvalidateGraph"); }
  void Close() override {
    Log("CloseMainWindow");
    // OnClose runs before its outcome is logged, so whatever it records lands between
    // "CloseMainWindow" and the "closed: ..." entry. With lifecycle left null only
    // "CloseMainWindow" is written. Any outcome other than kHidden is logged as a shutdown.
    if (lifecycle) Log(lifecycle->OnClose() == CloseOutcome::kHidden ? "closed: hidden" : "closed: shut down");
  }
};

class RecordingMessageBox : public IMessageBox, Recorder {
 public:
  using Recorder::Recorder;
  void Show(std::string_view text, std::string_view caption, MessageIcon) override {
    // The views are turned into strings because string concatenation with + does not accept a
    // string_view. The icon is not logged, so a test cannot tell two messages apart by it.
    Log("ShowMessage " + std::string(text) + " | " + std::string(caption));
  }
  // The reply to the next questions; it stays as set until the test changes it, and the default
  // declines.
  bool answerYes = false;
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon) override {
    Log("AskYesNo " + std::string(text) + " | " + std::string(caption));
    return answerYes;
  }
};

// Keeps enough state to answer as a window would: Create makes it exist and sets its visibility,
// and Show changes the visibility alone. The three queries are not logged, so code may ask as
// often as it likes without disturbing an expected sequence.
class RecordingFloatWindow : public IFloatWindowSurface, Recorder {
 public:
  using Recorder::Recorder;
  bool exists = false;
  bool visible = false;
  bool fullScreenApp = false;

  bool Exists() override { return exists; }
  void Create(bool show) override {
    Log("CreateFloatWindow " + Flag(show));
    exists = true;
    visible = show;
  }
  bool Visible() override { return visible; }
  void Show(bool show) override {
    Log("ShowFloatWindow " + Flag(show));
    visible = show;
  }
  void RaiseTopmost() override { Log("RaiseFloatWindowTopmost"); }
  void ApplySettings() override { Log("ApplyFloatWindowSettings"); }
  bool FullScreenAppActive() override { return fullScreenApp; }
  void SetDockSide(int side) override { Log("SetDockSide " + std::to_string(side)); }
  void Reclamp() override { Log("ReclampFloatWindow"); }
};

class RecordingTrayStrip : public ITrayStripSurface, Recorder {
 public:
  using Recorder::Recorder;
  // Set by the test only; Show logs the request and leaves this as it was.
  bool exists = true;

  bool Exists() override { return exists; }
  void Show(bool show) override { Log("ShowTrayStrip " + Flag(show)); }
};

// One object plays three popups. The two Create overloads are told apart by parameter type, int
// for the detail popup and bool for the notice popup, and their entries carry different names so
// that the log stays unambiguous.
class RecordingPopups : public IDetailPopupSurface, public INoticePopupSurface, public IGraphicsTipSurface, Recorder {
 public:
  using Recorder::Recorder;
  bool tipWindowExists = true;

  void Create(int height) override { Log("CreateDetailPopup " + std::to_string(height)); }
  // Only the anchor's corner is logged, so an anchor at x 10, y 20 gives "ShowDetailPopup 10,20";
  // its size and the second rectangle leave no trace.
  void ShowBeside(const DesktopRect& anchor, const DesktopRect&) override {
    Log("ShowDetailPopup " + std::to_string(anchor.x) + "," + std::to_string(anchor.y));
  }
  void Hide() override { Log("HideDetailPopup"); }
  void Create(bool show) override { Log("CreateNoticePopup " + Flag(show)); }
  void Show(bool show) override { Log("ShowNoticePopup " + Flag(show)); }
  // Returns at once instead of waiting for a user, with the result the test chose in
  // tipWindowExists.
  bool ShowModal() override {
    Log("ShowGraphicsTip");
    return tipWindowExists;
  }
};

class RecordingSettingsDialog : public ISettingsDialogSurface, Recorder {
 public:
  using Recorder::Recorder;
  void ShowModal() override { Log("ShowSettingsDialog"); }
};

class RecordingMoreSettings : public IMoreSettingsSurface, Recorder {
 public:
  using Recorder::Recorder;
  void ShowModal() override { Log("ShowMoreSettings"); }
};

class RecordingHistoryWindow : public IHistoryWindowSurface, Recorder {
 public:
  using Recorder::Recorder;
  void Show() override { Log("ShowHistoryWindow"); }
};

class RecordingSensorWindow : public ISensorWindowSurface, Recorder {
 public:
  using Recorder::Recorder;
  void Show() override { Log("ShowSensorWindow"); }
};

class RecordingServiceSet : public IAlarmService,
                            public IMemoryCleaner,
                            public IFeedSender,
                            public IAutostartService,
                            public IScreenshotService,
                            public IUpdaterService,
                            Recorder {
 public:
  using Recorder::Recorder;
  bool autostartRegistered = true;
  bool autostartChangeFails = false;

  void OnAlarmState(bool on) override { Log("OnAlarmState " + Flag(on)); }
  void Reset() override { Log("ResetAlarm"); }
  void CaptureMainWindow() override { Log("CaptureMainWindow"); }
  void CheckForUpdate() override { Log("CheckForUpdate"); }
  void Audition(const std::string& path) override { Log("Audition " + path); }
  void CleanMemory() override { Log("CleanMemory"); }
  void SendSensorFeed() override { Log("SendSensorFeed"); }
  // Unlike the window state queries, this one is logged, so an expected sequence has to include
  // "QueryAutostart".
  bool IsRegistered() override {
    Log("QueryAutostart");
    return autostartRegistered;
  }
  bool SetRegistered(bool on) override {
    Log("SetAutostart " + Flag(on));
    // The attempt is already logged when it fails, and the registration keeps its old value.
    // Starting from true, SetRegistered(false) with failures on logs "SetAutostart 0", returns
    // false, and IsRegistered still answers true.
    if (autostartChangeFails) return false;
    autostartRegistered = on;
    return true;
  }
};

// No timer ever fires from here; arming timer 2 at 1000 ms just logs "ArmTimer 2 1000".
class RecordingTimers : public ITimerHost, Recorder {
 public:
  using Recorder::Recorder;
  void ArmTimer(int id, int periodMs) override {
    Log("ArmTimer " + std::to_string(id) + " " + std::to_string(periodMs));
  }
  void KillTimer(int id) override { Log("KillTimer " + std::to_string(id)); }
};

class RecordingEventLoop : public IEventLoop, Recorder {
 public:
  using Recorder::Recorder;
  // Ends nothing: control returns to the caller, and the log shows what it does after asking to
  // quit.
  void PostQuit(int code) override { Log("PostQuit " + std::to_string(code)); }
};

// Records the starts; the discovery's completion is run by the test.
class RecordingWorkers : public IWorkerLauncher, Recorder {
 public:
  using Recorder::Recorder;
  std::function<void()> discoveryDone;
  bool rescanRunning = false;

  void StartDiscovery(std::function<void()> onDone) override {
    Log("StartDiscoveryWorker");
    // Held until the test calls it, which lets the test act between the start and the completion.
    // It is empty before the first start, when calling it would throw std::bad_function_call, and
    // a second start replaces the first callback.
    discoveryDone = std::move(onDone);
  }
  void StartBoardAndDisk() override { Log("StartBoardAndDiskWorker"); }
  bool StartRescan() override {
    Log("StartRescan");
    // A refused start is logged too. Starting does not set rescanRunning, so repeated calls
    // succeed until the test sets it.
    return !rescanRunning;
  }
};

// Every surface and service recording into one log, handed over as WindowsAndServices.
class RecordingSurfaces {
 public:
  explicit RecordingSurfaces(CallLog& log)
      : mainWindow(log),
        messageBox(log),
        floatWindow(log),
        trayStrip(log),
        popups(log),
        settingsDialog(log),
        moreSettings(log),
        historyWindow(log),
        sensorWindow(log),
        services(log) {
    surfaces.mainWindow = &mainWindow;
    surfaces.messageBox = &messageBox;
    surfaces.floatWindow = &floatWindow;
    surfaces.trayStrip = &trayStrip;
    // The same object goes into three slots, each pointer converted to the interface that slot
    // expects; the service set below is shared among its slots in the same way.
    surfaces.detailPopup = &popups;
    surfaces.noticePopup = &popups;
    surfaces.graphicsTip = &popups;
    surfaces.alarm = &services;
    surfaces.memoryCleaner = &services;
    surfaces.feed = &services;
    surfaces.autostart = &services;
    surfaces.settingsDialog = &settingsDialog;
    surfaces.moreSettings = &moreSettings;
    surfaces.historyWindow = &historyWindow;
    surfaces.sensorWindow = &sensorWindow;
    surfaces.screenshot = &services;
    surfaces.updater = &services;
  }
  // The pointers in surfaces lead to this object's own members. A copy would carry pointers to the
  // original's recorders, which dangle once the original is gone.
  RecordingSurfaces(const RecordingSurfaces&) = delete;
  RecordingSurfaces& operator=(const RecordingSurfaces&) = delete;

  RecordingMainWindow mainWindow;
  RecordingMessageBox messageBox;
  RecordingFloatWindow floatWindow;
  RecordingTrayStrip trayStrip;
  RecordingPopups popups;
  RecordingSettingsDialog settingsDialog;
  RecordingMoreSettings moreSettings;
  RecordingHistoryWindow historyWindow;
  RecordingSensorWindow sensorWindow;
  RecordingServiceSet services;
  WindowsAndServices surfaces;
};

class RecordingServices : public ILifecycleServices, Recorder {
 public:
  using Recorder::Recorder;
  int32_t hardwareReady = 1;
  int32_t adl = 0;
  bool suiteRunning = false;
  bool tipShown = false;
  // Optional targets for ReloadWindowVisibility. While they are null it only logs; a test that
  // wants the reload to take effect points them at the state the lifecycle uses.
  RunState* run = nullptr;
  Settings* settings = nullptr;
  bool storedFloatWindow = true;
  bool storedTaskWindow = false;

  std::string ProgramFolder() override {
    Log("ProgramFolder");
    return "/opt/caldera/";
  }
  std::string ReadGpuNames() override {
    Log("ReadGpuNames");
    return "Test Adapter";
  }
  int32_t LoadAdl() override {
    Log("LoadAdl");
    return adl;
  }
  int32_t InitHardwareAccess(const std::string& folder) override {
    Log("InitHardwareAccess " + folder);
    return hardwareReady;
  }
  void ShutdownHardwareAccess() override { Log("ShutdownHardwareAccess"); }
  void ApplyConfig() override { Log("ApplyConfig"); }
  // As the settings file would: the stored switches come back, HiddenMode ends.
  void ReloadWindowVisibility() override {
    Log("ReloadWindowVisibility");
    // Each target is checked on its own, so a test may supply just one of them.
    if (run) run->hiddenMode = false;
    if (settings) {
      settings->floatWindow = storedFloatWindow;
      settings->taskWindow = storedTaskWindow;
    }
  }
  bool SuiteMainProgramRunning() override {
    Log("SuiteMainProgramRunning");
    return suiteRunning;
  }
  // Not logged, while MarkGraphicsTipShown is; after that call this answers true, as a remembered
  // setting would.
  bool GraphicsTipShown() override { return tipShown; }
  void MarkGraphicsTipShown() override {
    Log("MarkGraphicsTipShown");
    tipShown = true;
  }
};

// Readers that read nothing; the memory figures are the test's.
class NullReaders : public ISensorReaders {
 public:
  MemoryStatus memory;

  // The readers leave their reference parameters untouched, so the caller keeps the values it
  // passed in, and SampleCoreTemperatures never invokes its callback.
  void ReadCpuTemperature(int, double&) override {}
  void SampleCoreTemperatures(int, const std::function<void(int, double)>&) override {}
  void ReadAdlTemperature(double&) override {}
  void ReadNvidiaTemperature(int&, int&, int&) override {}
  int GetCpuUsage() override { return 0; }
  MemoryStatus ReadMemoryStatus() override { return memory; }
};

}  // namespace caldera::testing
