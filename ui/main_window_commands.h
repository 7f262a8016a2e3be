#pragma once
// What a click on the main window and a command of the context menu do.
// Settings change through the settings writer (written through at once);
// the other windows and services are reached through their surfaces, the
// window itself through IMainWindowHost, the exit rule through the lifecycle.
#include <cstdint>
#include <optional>
#include <string>

#include "app/lifecycle.h"
#include "app/windows_and_services.h"
#include "app/worker_launcher.h"
#include "config/settings_writer.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "sensors/sensor_readers.h"
#include "ui/desktop.h"
#include "ui/main_window_hit_test.h"
#include "ui/main_window_host.h"

namespace caldera {

enum MainWindowCommand : int32_t {
  kCommandShowMainWindow = 32780,
  kCommandShowTaskWindow = 32782,
  kCommandFloatTopmost = 32784,
  kCommandExit = 32785,
  kCommandShowFloatWindow = 32786,
  kCommandRotateCpuTemperature = 32795,  // 32795 ... 32800: bits 0 ... 5 of ShowInfoType
  kCommandRotateMemoryUsage = 32800,
  kCommandCleanMemory = 32803,
  kCommandSettings = 32805,
  kCommandAlarmSound = 32807,
  kCommandFloatLock = 32809,
  kCommandRotateBit6 = 32811,
  kCommandFloatBackground = 32813,
  kCommandMoreSettings = 32815,  // the window "更多设置"
  kCommandHistory = 32816,       // the window "历史记录"
  kCommandSensorWindow = 32817,  // the window "全部传感器"
};

// The addresses behind the links and the system monitor: build settings.
struct MainWindowTargets {
  std::string feedbackPage;
  std::string suiteSite;
  std::string makerSite;
  std::string systemMonitor;  // program and arguments, separated by blanks
};
MainWindowTargets BuiltInTargets();

class MainWindowCommands {
 public:
  struct Parts {
    RunState& run;
    Settings& settings;
    SettingsWriter& writer;  // every changed setting goes through it
    SensorRecords& records;
    const WindowsAndServices& surfaces;
    Lifecycle& lifecycle;
    IWorkerLauncher& workers;
    ISensorReaders& readers;
    IMainWindowHost& host;
    IDesktop& desktop;
    MainWindowTargets targets = BuiltInTargets();
  };
  explicit MainWindowCommands(Parts parts) : p_(std::move(parts)) {}

  // A left-button release over area (AreaAt at the cursor); point, where
  // known, tells a panel's label from the rest of the panel.
  void Click(MainWindowArea area, const MainWindowPlaces& places, std::optional<PixelPoint> point = std::nullopt);
  // A context-menu command; false for a number not in the table.
  bool Command(int32_t id);

 private:
  void ShowMainWindow(bool show);
  void StartRescan(const MainWindowPlaces& places);
  void ToggleTaskWindow();
  void ToggleFloatWindow();
  void ToggleAutostart();
  void ApplyAutostart();
  void ToggleFloatSetting(bool Settings::*field);
  void ToggleRotationBit(int bit);
  void SwitchAlarm();
  void CleanMemory();
  void OpenSystemMonitor();

  Parts p_;
};

}  // namespace caldera
