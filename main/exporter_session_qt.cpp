// `caldera --exporter`: the sampling engine without a display, no windows,
// tray, sound or history, serving the readings as metrics. It listens once
// discovery has read every kind of sensor, so the first scrape has them.
// The user's names and panel sources come from the desktop program's settings
// file, read once at start and never written.
#include <QCoreApplication>

#include "main/console_options.h"
#include "main/headless_sampling_qt.h"
#include "services/metrics_listener_linux.h"
#include "services/metrics_publisher.h"

#ifndef CALDERA_VERSION
#define CALDERA_VERSION "0.0.0"
#endif

namespace caldera {

int RunExporter(int argc, char** argv, const std::string& listen) {
  ExitSignalPipe exitSignals;
  QCoreApplication app(argc, argv);
  HeadlessReadings readings;
  // The desktop program's sources and names, as they were at start, so both
  // serve the same panels and name the sensors alike.
  readings.records.choices.set(ReadStoredSensorChoices());
  PublishedMetrics published;
  MetricsPublisher publisher(readings.records, published, CALDERA_VERSION);
  MetricsListener listener(published);
  NoMainWindow window;
  WindowsAndServices surfaces;
  surfaces.mainWindow = &window;
  surfaces.metrics = &publisher;
  bool listenFailed = false;
  const int code = RunHeadlessSampling(readings, exitSignals, surfaces, [&] {
    publisher.PublishReadings();
    if (!listener.Listen(listen)) {
      listenFailed = true;
      QCoreApplication::exit(1);
    }
  });
  listener.Close();
  return listenFailed ? 1 : code;
}

}  // namespace caldera
