#pragma once
// The program's operations for the lifecycle as far as they exist on Linux.
// The methods marked "wiring point" stand in for subsystems that are built
// elsewhere; replace them (or derive) when those land.
#include <string>

#include "app/lifecycle_shell.h"
#include "app/run_state.h"
#include "config/settings.h"

namespace caldera {

class LinuxLifecycleServices : public ILifecycleServices {
 public:
  // instanceFolder: where the per-user sockets live (empty: none).
  LinuxLifecycleServices(RunState& run, Settings& settings, std::string instanceFolder, std::string userName);

  // The folder of /proc/self/exe, with a trailing '/'.
  std::string ProgramFolder() override;
  std::string ReadGpuNames() override;                         // wiring point: nothing named yet
  int32_t LoadAdl() override;                                  // wiring point: 0
  int32_t InitHardwareAccess(const std::string&) override;     // wiring point: 1, the back end exists
  void ShutdownHardwareAccess() override;                      // wiring point
  bool QueryAutostart() override;                              // wiring point: false
  // Wiring point for the settings store: until it lands Settings keeps its
  // built-in values; only the command-line overrides are applied.
  void ApplyConfig() override;
  // Wiring point for the settings store: keeps the switches, clears HiddenMode.
  void ReloadWindowVisibility() override;
  void SendSensorFeed() override;                              // wiring point: no subscriber
  // The suite's main program's socket accepts a connection from this user.
  bool SuiteMainProgramRunning() override;
  bool GraphicsTipShown() override;                            // wiring point: kept in memory
  void MarkGraphicsTipShown() override;

 private:
  RunState& run_;
  Settings& settings_;
  std::string instanceFolder_;
  std::string userName_;
  bool graphicsTipShown_ = false;
};

}  // namespace caldera
