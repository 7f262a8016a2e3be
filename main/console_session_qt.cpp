// `caldera --console`: the discovery, the sampling timers and the records of
// the windows' run, over a Qt core application without a display, printed by
// the console view.
#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>

#include "main/console_options.h"
#include "main/console_view.h"
#include "main/headless_sampling_qt.h"

namespace caldera {

int RunConsoleView(int argc, char** argv) {
  ExitSignalPipe exitSignals;
  QCoreApplication app(argc, argv);
  HeadlessReadings readings;
  ConsoleView view(readings.records, readings.run, stdout, isatty(STDOUT_FILENO) == 1);
  Surfaces surfaces;
  surfaces.mainWindow = &view;
  surfaces.feed = &view;
  view.Invalidate();
  return RunHeadlessSampling(readings, exitSignals, surfaces, [&view] { view.SendSensorFeed(); });
}

}  // namespace caldera
