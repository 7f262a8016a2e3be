#include "app/lifecycle.h"

#include "model/user_texts.h"

namespace caldera {
namespace {

constexpr int kDetailLineHeight = 25;
constexpr int kDetailPadding = 10;

}  // namespace

Lifecycle::Lifecycle(RunState& run, Settings& settings, SensorRecords& records, SamplingScheduler& scheduler,
                     const WindowsAndServices& surfaces, ILifecycleServices& services, IWorkerLauncher& workers,
                     IEventLoop& loop)
    : run_(run),
      settings_(settings),
      records_(records),
      scheduler_(scheduler),
      surfaces_(surfaces),
      services_(services),
      workers_(workers),
      loop_(loop) {}

// The driver files are neither written nor deleted on Linux: the hardware
// access back end is part of the program and each of its operations fails on
// its own when the system refuses it.
void Lifecycle::OnCreate() {
  run_.programFolder = services_.ProgramFolder();
  records_.gpuDescription.set(services_.ReadGpuNames());
  run_.adlAvailable = services_.LoadAdl();
  if (run_.gpuSource == kGpuSourceUnset) run_.gpuSource = run_.adlAvailable ? kGpuSourceAmd : kGpuSourceNvidia;
  run_.driverReady = services_.InitHardwareAccess(run_.programFolder);
  if (run_.driverReady == 0) {
    surfaces_.messageBox->Show(kDriverFailureText, kDriverFailureCaption, MessageIcon::kInformation);
    loop_.PostQuit(0);
    return;
  }
  InitAfterDriver();
  scheduler_.ArmFloatWindowTimer();
}

void Lifecycle::InitAfterDriver() {
  surfaces_.mainWindow->CentreOnWorkArea();
  surfaces_.mainWindow->Show(MainWindowWanted());
  // ApplyConfig below decides both switches.
  settings_.floatWindow = false;
  settings_.taskWindow = false;
  run_.stopEvent.Reset();
  autostartRegistered_ = surfaces_.autostart->IsRegistered();
  workers_.StartDiscovery([this] { StartSampling(); });
  services_.ApplyConfig();
  run_.win8OrLater = GetOsVersionCode() > 26;
  surfaces_.mainWindow->Invalidate();
}

void Lifecycle::ShowInitially() {
  if (run_.driverReady == 0) return;
  surfaces_.mainWindow->Show(MainWindowWanted());
}

int64_t Lifecycle::StartSampling() {
  run_.samplingStarted = true;
  surfaces_.mainWindow->InvalidateGraph();
  surfaces_.feed->SendSensorFeed();
  if (records_.gpuAdapterCount.get() > 1 && settings_.noticeShow) surfaces_.noticePopup->Create(run_.showMainWindow);
  scheduler_.ArmSamplingTimers();
  // The tray strip needs no room of its own on the panel and no timer to keep
  // it placed: the tray host lays it out.
  surfaces_.trayStrip->Show(!run_.hiddenMode && settings_.taskWindow);
  if (!surfaces_.floatWindow->Exists()) surfaces_.floatWindow->Create(!run_.hiddenMode && settings_.floatWindow);
  surfaces_.detailPopup->Create(records_.flags.sensorKindCount.get() * kDetailLineHeight + kDetailPadding);
  workers_.StartBoardAndDisk();
  if (GetOsVersionCode() > 26 && !records_.flags.gpuValid.get() && !services_.GraphicsTipShown()) {
    // Remembered only once the user has really seen it.
    if (surfaces_.graphicsTip->ShowModal()) services_.MarkGraphicsTipShown();
  }
  return 0;
}

// A second start cannot show another process's window here, so the running
// instance brings its own main window up before reloading the switches. The
// window is then on screen, and the exit rule and "显示主窗体" must count it.
int64_t Lifecycle::OnActivateInstance() {
  surfaces_.mainWindow->Activate();
  run_.showMainWindow = true;
  services_.ReloadWindowVisibility();
  // The switch areas show the re-read flags; the tray strip goes first.
  surfaces_.mainWindow->Invalidate();
  surfaces_.trayStrip->Show(settings_.taskWindow);
  surfaces_.floatWindow->Show(settings_.floatWindow);
  return 0;
}

CloseOutcome Lifecycle::OnClose() {
  if (run_.appState.get() == kAppRunning) {
    surfaces_.mainWindow->Show(false);
    run_.showMainWindow = false;
    return CloseOutcome::kHidden;
  }
  ShutdownSequence();
  return CloseOutcome::kShutDown;
}

void Lifecycle::ShutdownSequence() {
  services_.ShutdownHardwareAccess();
  run_.stopEvent.Signal();
  loop_.PostQuit(0);
}

void Lifecycle::RequestExit() {
  if (services_.SuiteMainProgramRunning()) {
    surfaces_.mainWindow->Show(false);
    surfaces_.floatWindow->Show(false);
    surfaces_.trayStrip->Show(false);
    settings_.taskWindow = false;
    run_.hiddenMode = true;
    return;
  }
  Terminate();
}

// A switch counts only for a window that exists: a program whose last real
// window went away must not stay behind with nothing on screen.
void Lifecycle::ExitIfNothingShown() {
  const bool floatShown = settings_.floatWindow && surfaces_.floatWindow->Exists();
  const bool trayShown = settings_.taskWindow && surfaces_.trayStrip->Exists();
  if (floatShown || trayShown || run_.showMainWindow) return;
  Terminate();
}

void Lifecycle::OnTrayHostWaitOver() {
  if (run_.hiddenMode || run_.showMainWindow || settings_.floatWindow || surfaces_.trayStrip->Exists()) return;
  // As "/showflowwindow" does: on for the run, the stored choice untouched.
  settings_.floatWindow = true;
  if (surfaces_.floatWindow->Exists()) surfaces_.floatWindow->Show(true);
  surfaces_.mainWindow->Invalidate();
}

// Closing the main window while exiting runs the shutdown sequence, once: a
// second request while it runs (another signal) is the same request.
void Lifecycle::Terminate() {
  if (run_.appState.get() == kAppExiting) return;
  run_.appState = kAppExiting;
  surfaces_.mainWindow->Close();
}

}  // namespace caldera
