// `caldera --console`: the discovery, the sampling timers and the records of
// the windows' run, over a Qt core application without a display, printed by
// the console view.
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "main/console_options.h"
#include "main/console_view.h"
#include "main/headless_sampling_qt.h"
#include "model/user_texts.h"
#include "sensors/no_temperature_hint.h"
#include "sensors/system_sensors_linux.h"

namespace caldera {

int RunConsoleView(int argc, char** argv) {
  ExitSignalPipe exitSignals;
  QCoreApplication app(argc, argv);
  HeadlessReadings readings;
  // An output that cannot be written (a full disk) ends the view: code 1.
  ConsoleView view(readings.records, readings.run, stdout, isatty(STDOUT_FILENO) == 1,
                   FormatNoTemperatureHint(ReadMachineFacts(readings.sensors->root())), [](int error) {
                     std::fprintf(stderr, kOutputWriteFailedFormat, std::strerror(error));
                     // Queued: the first block is written before the event loop runs.
                     QMetaObject::invokeMethod(
                         QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
                   });
  WindowsAndServices surfaces;
  surfaces.mainWindow = &view;
  surfaces.feed = &view;
  view.Invalidate();
  return RunHeadlessSampling(readings, exitSignals, surfaces, [&view] { view.SendSensorFeed(); });
}

}  // namespace caldera
