#include "app/lifecycle.h"

namespace caldera {
namespace {

constexpr int kDetailLineHeight = 25;
constexpr int kDetailPadding = 10;

}  // namespace

Lifecycle::Lifecycle(RunState& run, Settings& settings, SensorRecords& records, SamplingScheduler& scheduler,
                     ILifecycleShell& shell, ILifecycleServices& services)
    : run_(run), settings_(settings), records_(records), scheduler_(scheduler), shell_(shell), services_(services) {}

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
    shell_.ShowInformation(kDriverFailureText, kDriverFailureCaption);
    shell_.PostQuit(0);
    return;
  }
  shell_.LayoutMainWindow();
  InitAfterDriver();
  scheduler_.ArmFloatWindowTimer();
}

void Lifecycle::InitAfterDriver() {
  shell_.CentreMainWindow();
  shell_.SetWindowIcons();
  shell_.ShowMainWindow(MainWindowWanted());
  // ApplyConfig below decides both switches.
  settings_.floatWindow = false;
  settings_.taskWindow = false;
  shell_.LoadMainWindowImages();
  run_.stopEvent.Reset();
  autostartRegistered_ = services_.QueryAutostart();
  shell_.StartDiscoveryWorker();
  shell_.FindTaskbarWindows();
  services_.ApplyConfig();
  run_.win8OrLater = GetOsVersionCode() > 26;
  shell_.InvalidateMainWindow();
}

void Lifecycle::ShowInitially() {
  if (run_.driverReady == 0) return;
  shell_.ShowMainWindow(MainWindowWanted());
}

int64_t Lifecycle::StartSampling() {
  shell_.InvalidateGraph();
  services_.SendSensorFeed();
  if (records_.gpuAdapterCount.get() > 1 && settings_.noticeShow) shell_.CreateNoticePopup(run_.showMainWindow);
  scheduler_.ArmSamplingTimers();
  if (settings_.taskWindow) shell_.ReserveTaskbarSpace();
  shell_.PlaceTaskWindow();
  scheduler_.ArmTaskbarTimer();
  if (!shell_.FloatWindowExists()) shell_.CreateFloatWindow(!run_.hiddenMode && settings_.floatWindow);
  shell_.CreateDetailPopup(records_.flags.sensorKindCount.get() * kDetailLineHeight + kDetailPadding);
  shell_.StartBoardAndDiskWorker();
  if (GetOsVersionCode() > 26 && !records_.flags.gpuValid.get() && !services_.GraphicsTipShown()) {
    // Remembered only once the user has really seen it.
    if (shell_.ShowGraphicsTip()) services_.MarkGraphicsTipShown();
  }
  return 0;
}

// A second start cannot show another process's window here, so the running
// instance brings its own main window up before reloading the switches.
int64_t Lifecycle::OnActivateInstance() {
  shell_.ActivateMainWindow();
  services_.ReloadWindowVisibility();
  // The switch areas show the re-read flags; the taskbar strip goes first.
  shell_.InvalidateMainWindow();
  shell_.ShowTaskWindow(settings_.taskWindow);
  shell_.ShowFloatWindow(settings_.floatWindow);
  return 0;
}

CloseOutcome Lifecycle::OnClose() {
  if (run_.appState.get() == kAppRunning) {
    shell_.ShowMainWindow(false);
    run_.showMainWindow = false;
    return CloseOutcome::kHidden;
  }
  ShutdownSequence();
  return CloseOutcome::kShutDown;
}

void Lifecycle::ShutdownSequence() {
  services_.ShutdownHardwareAccess();
  if (settings_.taskWindow) shell_.ReleaseTaskbarSpace();
  run_.stopEvent.Signal();
  shell_.PostQuit(0);
}

void Lifecycle::RequestExit() {
  if (services_.SuiteMainProgramRunning()) {
    shell_.ShowMainWindow(false);
    shell_.ShowFloatWindow(false);
    shell_.ShowTaskWindow(false);
    shell_.ReleaseTaskbarSpace();
    settings_.taskWindow = false;
    run_.hiddenMode = true;
    return;
  }
  run_.appState = kAppExiting;
  shell_.CloseMainWindow();
}

void Lifecycle::ExitIfNothingShown() {
  if (settings_.floatWindow || settings_.taskWindow || run_.showMainWindow) return;
  run_.appState = kAppExiting;
  shell_.CloseMainWindow();
}

}  // namespace caldera
