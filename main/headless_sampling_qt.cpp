/*
 * Samples the sensors without a window: HeadlessReadings prepares the hardware, then
 * RunHeadlessSampling runs discovery, arms the timers and stays in the event loop until something
 * calls exit. Workers hand their jobs to the loop through the dispatcher.
 */
#include "main/headless_sampling_qt.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>
#include <string_view>

#include "app/sampling_scheduler.h"
#include "app/worker_launcher.h"
#include "main/console_options.h"
#include "sensors/system_sensors_linux.h"
#include "ui/timer_host_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {
namespace {

// The views need not end in a null byte, so their lengths are passed as precisions.
void PrintSensorMessage(std::string_view text, std::string_view caption, MessageIcon) {
  std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
}

// What the main window's creation does before discovery, without a window.
void PrepareHardwareAccess(SystemSensors& sensors, RunState& run, SensorRecords& records) {
  int adapters = 0;
  records.gpuDescription.set(sensors.ReadGpuNames(adapters));
  records.gpuAdapterCount = adapters;
  run.adlAvailable = sensors.LoadAdl();
  // Nvidia is the fallback whenever ADL does not load, whatever card is present.
  run.gpuSource = run.adlAvailable ? kGpuSourceAmd : kGpuSourceNvidia;
  run.driverReady = sensors.InitHardwareAccess();
}

}  // namespace

HeadlessReadings::HeadlessReadings() : sensors(BuildSystemSensors(records, PrintSensorMessage)) {
  run.hiddenMode = true;  // no window is shown
  PrepareHardwareAccess(*sensors, run, records);
}

// Defined here because SystemSensors is incomplete in the header and unique_ptr needs the full
// type to delete it.
HeadlessReadings::~HeadlessReadings() = default;

int RunHeadlessSampling(HeadlessReadings& readings, ExitSignalPipe& exitSignals, const WindowsAndServices& surfaces,
                        const std::function<void()>& onSampling) {
  // SIGTERM and Ctrl-C are the way a headless run ends: a clean exit, code 0.
  std::optional<QSocketNotifier> signalWatch;
  if (exitSignals.installed()) {
    signalWatch.emplace(exitSignals.readFd(), QSocketNotifier::Read);
    QObject::connect(&*signalWatch, &QSocketNotifier::activated, [&exitSignals] {
      if (exitSignals.TakePending() != 0) QCoreApplication::exit(0);
    });
  }
  UiDispatcherQt ui;
  // The timer host and the scheduler need each other; this pointer closes the circle and must be
  // set before any timer fires.
  SamplingScheduler* scheduler = nullptr;
  QtTimerHost timers([&scheduler](int id) { scheduler->OnTimer(id); });
  SamplingScheduler sampling(readings.records, readings.run, readings.settings, *readings.sensors, surfaces, timers);
  scheduler = &sampling;
  WorkerLauncher workers(readings.run, MakeWorkerBodies(readings.records, readings.run, *readings.sensors),
                         [&ui](UiHandoff::Job job) { ui.Post(std::move(job)); });
  // An exit asked for in onSampling becomes the returned code: RunExporter passes 1 when it cannot
  // listen.
  workers.StartDiscovery([&] {
    sampling.ArmSamplingTimers();
    workers.StartBoardAndDisk();
    onSampling();
  });
  const int code = QCoreApplication::exec();
  // The workers use the sensors, so they are joined before hardware access is shut down.
  workers.StopAndJoin();
  readings.sensors->ShutdownHardwareAccess();
  return code;
}

}  // namespace caldera
