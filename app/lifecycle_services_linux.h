#pragma once
// The program's operations for the lifecycle on Linux: hardware access and
// the graphics names from the sensor back ends, the settings file, the
// registry store and the suite's socket.
#include <functional>
#include <memory>
#include <string>

#include "app/lifecycle_services.h"
#include "config/config_store.h"
#include "config/settings_writer.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "sensors/system_sensors_linux.h"

namespace caldera {

class LinuxLifecycleServices : public ILifecycleServices {
 public:
  // instanceFolder: where the per-user sockets live (empty: none).
  // showMessage shows a settings-file message ("Error:ConfigLoad"); may be empty.
  // writer: the run's settings writer (over settings), bound to the file by ApplyConfig.
  LinuxLifecycleServices(RunState& run, Settings& settings, SettingsWriter& writer, SensorRecords& records,
                         SystemSensors& sensors, std::string instanceFolder, std::string userName,
                         ShowUserMessage showMessage);
  ~LinuxLifecycleServices() override;

  // The folder of /proc/self/exe, with a trailing '/'.
  std::string ProgramFolder() override;
  std::string ReadGpuNames() override;
  int32_t LoadAdl() override;
  int32_t InitHardwareAccess(const std::string& folder) override;
  void ShutdownHardwareAccess() override;
  // Opens the settings file of the program folder, applies every key and
  // binds the settings writer to it.
  void ApplyConfig() override;
  // Re-reads the two window switches and clears HiddenMode.
  void ReloadWindowVisibility() override;
  // The suite's main program's socket accepts a connection from this user.
  bool SuiteMainProgramRunning() override;
  // "graphictip" under HKEY_CURRENT_USER "Software\Velmora\Caldera".
  bool GraphicsTipShown() override;
  void MarkGraphicsTipShown() override;

  // The main window's settings store, once ApplyConfig has opened it.
  ConfigStore* configStore() { return store_.get(); }

 private:
  RunState& run_;
  Settings& settings_;
  SettingsWriter& writer_;
  SensorRecords& records_;
  SystemSensors& sensors_;
  std::string instanceFolder_;
  std::string userName_;
  ShowUserMessage showMessage_;
  std::unique_ptr<ConfigStore> store_;
};

}  // namespace caldera
