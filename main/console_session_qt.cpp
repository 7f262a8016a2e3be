// `caldera --console`: the discovery, the sampling timers and the records of
// the windows' run, over a Qt core application without a display, printed by
// the console view.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/sampling_scheduler.h"
#include "app/surfaces.h"
#include "app/worker_launcher.h"
#include "main/console_options.h"
#include "main/console_view.h"
#include "main/exit_signals_linux.h"
#include "model/settings.h"
#include "sensors/no_temperature_hint.h"
#include "model/user_texts.h"
#include "sensors/system_sensors_linux.h"
#include "ui/timer_host_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {
namespace {

void PrintSensorMessage(std::string_view text, std::string_view caption, MessageIcon) {
  std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
}

// What the main window's creation does before discovery, without a window.
void PrepareHardwareAccess(SystemSensors& sensors, RunState& run, SensorRecords& records) {
  int adapters = 0;
  records.gpuDescription.set(sensors.ReadGpuNames(adapters));
  records.gpuAdapterCount = adapters;
  run.adlAvailable = sensors.LoadAdl();
  run.gpuSource = run.adlAvailable ? kGpuSourceAmd : kGpuSourceNvidia;
  run.driverReady = sensors.InitHardwareAccess();
}

}  // namespace

int RunConsoleView(int argc, char** argv) {
  ExitSignalPipe exitSignals;
  QCoreApplication app(argc, argv);
  // Ctrl-C and SIGTERM are the console view's way to end: a clean exit, code 0.
  std::optional<QSocketNotifier> signalWatch;
  if (exitSignals.installed()) {
    signalWatch.emplace(exitSignals.readFd(), QSocketNotifier::Read);
    QObject::connect(&*signalWatch, &QSocketNotifier::activated, [&exitSignals] {
      if (exitSignals.TakePending() != 0) QCoreApplication::exit(0);
    });
  }
  RunState run;
  run.hiddenMode = true;  // no window is shown
  Settings settings;
  SensorRecords records;
  const auto sensors = BuildSystemSensors(records, PrintSensorMessage);
  PrepareHardwareAccess(*sensors, run, records);

  // An output that cannot be written (a full disk) ends the view: code 1.
  ConsoleView view(records, run, stdout, isatty(STDOUT_FILENO) == 1,
                   FormatNoTemperatureHint(ReadMachineFacts(sensors->root())), [](int error) {
                     std::fprintf(stderr, kOutputWriteFailedFormat, std::strerror(error));
                     // Queued: the first block is written before the event loop runs.
                     QMetaObject::invokeMethod(
                         QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
                   });
  Surfaces surfaces;
  surfaces.mainWindow = &view;
  surfaces.feed = &view;
  UiDispatcherQt ui;
  SamplingScheduler* scheduler = nullptr;
  QtTimerHost timers([&scheduler](int id) { scheduler->OnTimer(id); });
  SamplingScheduler sampling(records, run, settings, *sensors, surfaces, timers);
  scheduler = &sampling;
  WorkerLauncher workers(run, MakeWorkerBodies(records, run, *sensors), [&ui](UiHandoff::Job job) { ui.Post(std::move(job)); });

  view.Invalidate();
  workers.StartDiscovery([&] {
    sampling.ArmSamplingTimers();
    workers.StartBoardAndDisk();
    view.SendSensorFeed();
  });
  const int code = QCoreApplication::exec();
  workers.StopAndJoin();
  sensors->ShutdownHardwareAccess();
  return code;
}

}  // namespace caldera
