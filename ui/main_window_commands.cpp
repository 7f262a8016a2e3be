#include "ui/main_window_commands.h"

#include "ui/system_monitor.h"

#ifndef CALDERA_FEEDBACK_URL
#define CALDERA_FEEDBACK_URL ""
#endif
#ifndef CALDERA_SUITE_URL
#define CALDERA_SUITE_URL ""
#endif
#ifndef CALDERA_MAKER_URL
#define CALDERA_MAKER_URL ""
#endif
#ifndef CALDERA_SYSTEM_MONITOR
#define CALDERA_SYSTEM_MONITOR ""
#endif

namespace caldera {
namespace {

namespace layout = main_window_layout;
using Area = MainWindowArea;

constexpr int kExtraRotationBit = 6;  // 32811

// The load figure under the memory column changes with it.
constexpr PixelRect kMemoryLoadText{540, 286, layout::kWidth, 311};

}  // namespace

MainWindowTargets BuiltInTargets() {
  return {CALDERA_FEEDBACK_URL, CALDERA_SUITE_URL, CALDERA_MAKER_URL, CALDERA_SYSTEM_MONITOR};
}

void MainWindowCommands::Click(MainWindowArea area, const MainWindowPlaces& places, std::optional<PixelPoint> point) {
  switch (area) {
    case Area::kCloseButton:
      p_.host.Invalidate(layout::kCloseButton);
      // The button hides the window it sits on, whatever the flag says (a
      // second start shows the window without setting it).
      ShowMainWindow(false);
      p_.lifecycle.ExitIfNothingShown();
      return;
    case Area::kSettingsButton:
      p_.surfaces.settingsDialog->ShowModal();
      p_.host.Invalidate(layout::kSettingsButton);
      return;
    case Area::kMinimiseButton:
      p_.host.Invalidate(layout::kMinimiseButton);
      p_.host.Minimise();
      return;
    case Area::kRescanButton: StartRescan(places); return;
    case Area::kTaskbarCheckBox: ToggleTaskWindow(); return;
    case Area::kFloatCheckBox:
      if (p_.surfaces.floatWindow->Exists()) ToggleFloatWindow();
      return;
    case Area::kAutostartCheckBox: ToggleAutostart(); return;
    case Area::kUpdateLink: p_.surfaces.updater->CheckForUpdate(); return;
    case Area::kFeedbackLink: p_.desktop.OpenAddress(p_.targets.feedbackPage); return;
    case Area::kSuiteSiteLink: p_.desktop.OpenAddress(p_.targets.suiteSite); return;
    case Area::kMakerSiteLink: p_.desktop.OpenAddress(p_.targets.makerSite); return;
    case Area::kScreenshotButton:
      p_.surfaces.screenshot->CaptureMainWindow();
      p_.host.Invalidate(layout::kScreenshotButton);
      return;
    case Area::kAlarmButton: SwitchAlarm(); return;
    case Area::kCpuUsageColumn:
    case Area::kMemoryColumn: OpenSystemMonitor(); return;
    case Area::kMemoryCleanupButton: CleanMemory(); return;
    case Area::kStatisticsButton: p_.surfaces.historyWindow->Show(); return;
    case Area::kCpuPanel:
    case Area::kGraphicsPanel:
    case Area::kDiskPanel:
    case Area::kBoardPanel:
      // The label names the kind; its sensors are in "全部传感器".
      if (point && PanelLabelRect(area, places).value_or(PixelRect{}).Contains(*point)) {
        p_.surfaces.sensorWindow->Show();
      }
      return;
    case Area::kNone: return;
  }
}

bool MainWindowCommands::Command(int32_t id) {
  if (id >= kCommandRotateCpuTemperature && id <= kCommandRotateMemoryUsage) {
    ToggleRotationBit(id - kCommandRotateCpuTemperature);
    return true;
  }
  switch (id) {
    case kCommandSensorWindow: p_.surfaces.sensorWindow->Show(); return true;
    case kCommandSettings: p_.surfaces.settingsDialog->ShowModal(); return true;
    case kCommandMoreSettings: p_.surfaces.moreSettings->ShowModal(); return true;
    case kCommandHistory: p_.surfaces.historyWindow->Show(); return true;
    case kCommandShowMainWindow:
      if (p_.host.IsMinimised()) {
        p_.host.RestoreFromMinimised();
      } else {
        // By what is on screen, so that the command always does what it shows.
        ShowMainWindow(!p_.host.IsVisible());
      }
      p_.lifecycle.ExitIfNothingShown();
      return true;
    case kCommandShowFloatWindow: ToggleFloatWindow(); return true;
    case kCommandShowTaskWindow: ToggleTaskWindow(); return true;
    case kCommandFloatTopmost: ToggleFloatSetting(&Settings::showFloatWindowAll); return true;
    case kCommandFloatLock: ToggleFloatSetting(&Settings::floatLock); return true;
    case kCommandFloatBackground: ToggleFloatSetting(&Settings::floatBackground); return true;
    case kCommandRotateBit6: ToggleRotationBit(kExtraRotationBit); return true;
    case kCommandCleanMemory: CleanMemory(); return true;
    case kCommandAlarmSound: SwitchAlarm(); return true;
    case kCommandExit: p_.lifecycle.RequestExit(); return true;
    default: return false;
  }
}

void MainWindowCommands::ShowMainWindow(bool show) {
  p_.run.showMainWindow = show;
  p_.surfaces.mainWindow->Show(show);
  p_.surfaces.noticePopup->Show(show);
}

// A rescan beside the discovery would rename and re-source the hardware while
// discovery is still filling the records: the button waits for it.
void MainWindowCommands::StartRescan(const MainWindowPlaces& places) {
  p_.host.Invalidate(places.panels.rescanButton);
  if (p_.run.discoveryDone.get()) p_.workers.StartRescan();
}

// Without a tray host the switch cannot show what it does: it changes
// nothing, and a stored "on" stays for the host that may still come.
void MainWindowCommands::ToggleTaskWindow() {
  if (!p_.surfaces.trayStrip->Exists()) return;
  const bool on = !p_.settings.taskWindow;
  p_.writer.Set(&Settings::taskWindow, on);
  p_.host.Invalidate(layout::kTaskbarCheckBox);
  p_.surfaces.trayStrip->Show(on);
  p_.lifecycle.ExitIfNothingShown();
}

void MainWindowCommands::ToggleFloatWindow() {
  const bool on = !p_.settings.floatWindow;
  p_.writer.Set(&Settings::floatWindow, on);
  p_.host.Invalidate(layout::kFloatCheckBox);
  p_.surfaces.floatWindow->Show(on);
  p_.lifecycle.ExitIfNothingShown();
}

// Registering may take a while: the check box shows the new state first.
void MainWindowCommands::ToggleAutostart() {
  p_.lifecycle.SetAutostartRegistered(!p_.lifecycle.autostartRegistered());
  p_.host.SetAutostartRegistered(p_.lifecycle.autostartRegistered());
  p_.host.Post([this] { ApplyAutostart(); });
}

// The check box ends up showing what is registered, also when the change failed.
void MainWindowCommands::ApplyAutostart() {
  IAutostartService& autostart = *p_.surfaces.autostart;
  if (!autostart.SetRegistered(p_.lifecycle.autostartRegistered())) {
    p_.lifecycle.SetAutostartRegistered(autostart.IsRegistered());
  }
  p_.host.SetAutostartRegistered(p_.lifecycle.autostartRegistered());
}

// The floating window's own switches; it takes them over from Settings.
void MainWindowCommands::ToggleFloatSetting(bool Settings::*field) {
  p_.writer.Set(field, !(p_.settings.*field));
  p_.surfaces.floatWindow->ApplySettings();
}

void MainWindowCommands::ToggleRotationBit(int bit) {
  const auto mask = static_cast<uint8_t>(p_.settings.showInfoType.get() ^ (1u << bit));
  p_.writer.SetShowInfoType(mask);
}

void MainWindowCommands::SwitchAlarm() {
  p_.writer.Set(&Settings::openVoice, !p_.settings.openVoice);
  p_.surfaces.alarm->Reset();
  p_.host.Invalidate(layout::kAlarmButton);
}

void MainWindowCommands::CleanMemory() {
  p_.surfaces.memoryCleaner->CleanMemory();
  p_.records.memory.store(p_.readers.ReadMemoryStatus());
  p_.host.Invalidate(layout::kMemoryColumn);
  p_.host.Invalidate(kMemoryLoadText);
}

void MainWindowCommands::OpenSystemMonitor() {
  const auto command = SystemMonitorCommand(
      p_.targets.systemMonitor, [this](const std::string& program) { return p_.desktop.ProgramInstalled(program); });
  if (command) p_.desktop.StartProgram(*command);
}

}  // namespace caldera
