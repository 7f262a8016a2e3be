// The GUI entry: the single-instance rule, the display check, the command
// line, then one GuiSession on the Qt event loop.
#include <QApplication>
#include <QSocketNotifier>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/command_line.h"
#include "main/console_options.h"
#include "main/exit_signals_linux.h"
#include "main/platform_start_guard_qt.h"
#include "app/display_probe_linux.h"
#include "app/lifecycle_services_linux.h"
#include "ipc/message_channel_qt.h"
#include "app/single_instance_linux.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_sensors_linux.h"
#include "main/gui_session_qt.h"
#include "model/user_texts.h"
#include "ui/message_box_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {
namespace {

// Discovery fills the records once; each board-and-disk round reads the slow
// sensors; a rescan names the hardware again. All run on worker threads.
WorkerBodies MakeWorkerBodies(SensorRecords& records, RunState& run, SystemSensors& sensors) {
  return {[&] { DiscoverSensors(records, run, sensors, sensors); },
          [&] { SampleBoardAndDisks(records, sensors); },
          [&] { RescanHardware(records, run, sensors, sensors); }};
}

bool ReportMissingDisplay(DisplayProbe& probe) {
  switch (probe.Probe(DisplayEnvironment::FromProcess())) {
    case DisplayStatus::kAvailable:
      return false;
    case DisplayStatus::kNone:
      std::fputs(kNoDisplayText, stderr);
      break;
    case DisplayStatus::kUnreachable:
      std::fprintf(stderr, kUnreachableDisplayFormat, probe.unreachableDisplay().c_str());
      break;
  }
  std::fputs(kConsoleReadingsHint, stderr);
  return true;
}

}  // namespace

int RunGui(int argc, char** argv) {
  // From here on a termination signal waits for the event loop, which ends
  // the program in its exit order; one arriving earlier is kept till then.
  ExitSignalPipe exitSignals;
  const std::string userName = CurrentUserName();
  InstanceLock lock;
  ChannelServer server;
  const InstanceStart start =
      StartSingleInstance(InstanceFolders(InstanceEnvironment::FromProcess()), userName, lock, server);
  if (start.check == InstanceCheck::kNoLock) {
    std::fputs(kNoInstanceFolderText, stderr);
    return 1;
  }
  if (start.check != InstanceCheck::kFirst) return 0;
  const std::string& folder = start.folder;
  const std::string socketPath = InstancePathsFor(folder, userName, kInstanceNameSuffix).socketPath;
  DisplayProbe probe;
  if (ReportMissingDisplay(probe)) return 1;

  RunState run;
  ApplyCommandLine(ParseCommandLine(ParseConsoleOptions(argc, argv).guiCommandLine), run);
  Settings settings;
  SensorRecords records;

  std::optional<PlatformStartGuard> platformGuard(std::in_place, [&socketPath] { unlink(socketPath.c_str()); });
  QApplication app(argc, argv);
  platformGuard.reset();
  probe.Release();
  UiDispatcherQt ui;
  MessageBoxQt messageBox(ui);
  const std::unique_ptr<SystemSensors> built = BuildSystemSensors(records, ShowThrough(messageBox));
  SystemSensors& sensors = *built;
  LinuxLifecycleServices services(run, settings, records, sensors, folder, userName, ShowThrough(messageBox));
  Surfaces surfaces;
  surfaces.messageBox = &messageBox;
  GuiSession session(run, settings, records, services, sensors, MakeWorkerBodies(records, run, sensors), surfaces);
  server.SetHandler([&session](const ChannelMessage& message) { return session.HandleMessage(message); });
  ChannelNotifierQt notifier(server);
  session.UseSettingsWriter([&services] { return services.settingsWriter(); });
  session.Start();
  // Watched only from the main loop on: a quit asked for inside a dialog
  // shown while starting would end that dialog's loop, not this one.
  std::optional<QSocketNotifier> signalWatch;
  if (exitSignals.installed()) {
    signalWatch.emplace(exitSignals.readFd(), QSocketNotifier::Read);
    QObject::connect(&*signalWatch, &QSocketNotifier::activated, [&] {
      if (exitSignals.TakePending() != 0) session.lifecycle().Terminate();
    });
  }
  return session.Run();
}

}  // namespace caldera
