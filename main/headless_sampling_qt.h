#pragma once
// The sampling engine without a display, shared by `--console` and
// `--exporter`: the sensor back ends, the discovery, the timers of the
// windows' run and the board-and-disk loop, over a Qt core application.
#include <functional>
#include <memory>

#include "app/windows_and_services.h"
#include "main/exit_signals_linux.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"

namespace caldera {

class SystemSensors;

// The main-window surface of a run that shows nothing.
class NoMainWindow final : public IMainWindowSurface {
 public:
  void Show(bool) override {}
  void Activate() override {}
  void CentreOnWorkArea() override {}
  void Invalidate() override {}
  void InvalidateGraph() override {}
  void Close() override {}
};

// What a headless run samples into; hidden mode, default settings.
struct HeadlessReadings {
  HeadlessReadings();
  ~HeadlessReadings();

  RunState run;
  Settings settings;
  SensorRecords records;
  std::unique_ptr<SystemSensors> sensors;  // below CALDERA_SYSROOT when it is set
};

// Runs the event loop of the QCoreApplication that exists: discovery, then
// the sampling timers over surfaces (mainWindow set) and the board-and-disk
// loop, and onSampling once on the UI thread when discovery is done. SIGTERM,
// SIGINT and SIGHUP end it with code 0; the workers are joined and hardware
// access is released before it returns.
int RunHeadlessSampling(HeadlessReadings& readings, ExitSignalPipe& exitSignals, const WindowsAndServices& surfaces,
                        const std::function<void()>& onSampling);

}  // namespace caldera
