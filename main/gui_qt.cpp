// The GUI entry: the single-instance rule, the display check, the command
// line, then one GuiSession on the Qt event loop.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/command_line.h"
#include "app/display_probe_linux.h"
#include "app/lifecycle_services_linux.h"
#include "app/single_instance_linux.h"
#include "config/config_location.h"
#include "config/registry_key.h"
#include "ipc/message_channel_qt.h"
#include "main/console_options.h"
#include "main/exit_signals_linux.h"
#include "main/gui_session_qt.h"
#include "main/history_archive_linux.h"
#include "main/history_keeping_linux.h"
#include "main/platform_start_guard_qt.h"
#include "model/user_texts.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_file.h"
#include "sensors/system_sensors_linux.h"
#include "services/alarm_command_linux.h"
#include "services/alarm_service.h"
#include "services/autostart_linux.h"
#include "services/clipboard_qt.h"
#include "services/desktop_notifier_qt.h"
#include "services/feed_sender_linux.h"
#include "services/memory_cleaner.h"
#include "services/metrics_endpoint_control_linux.h"
#include "services/metrics_listener_linux.h"
#include "services/metrics_publisher.h"
#include "services/process_pager_linux.h"
#include "services/sound_player_qt.h"
#include "ui/history_window_qt.h"
#include "ui/message_box_qt.h"
#include "ui/qt_translation_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {
namespace {

bool ReportMissingDisplay(DisplayProbe& probe) {
  switch (probe.Probe(DisplayEnvironment::FromProcess())) {
    case DisplayStatus::kAvailable: return false;
    case DisplayStatus::kNone: std::fputs(kNoDisplayText, stderr); break;
    case DisplayStatus::kUnreachable:
      if (probe.refusal().empty()) {
        std::fprintf(stderr, kUnreachableDisplayFormat, probe.unreachableDisplay().c_str());
      } else {
        std::fprintf(stderr, kRefusedDisplayFormat, probe.unreachableDisplay().c_str(), probe.refusal().c_str());
      }
      break;
  }
  std::fputs(kConsoleReadingsHint, stderr);
  return true;
}

constexpr char kAutorunValue[] = "AutorunCaldera";

void StoreAutostartChoice(bool on) {
  RegistryKey key = MakeRegistryKey();
  if (key.OpenKey(kProgramRegistryKey, true)) key.SetDwordValue(kAutorunValue, on ? 1 : 0);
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

  // The windows are small and change a few times a minute: their pixels go
  // over the X socket, which spares the round trip Qt makes after each
  // shared-memory transfer (two threads woken per repaint). A value the
  // user set is kept.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  std::optional<PlatformStartGuard> platformGuard(std::in_place, [&socketPath] { unlink(socketPath.c_str()); });
  QApplication app(argc, argv);
  QtChineseTranslation qtTexts;
  platformGuard.reset();
  probe.Release();
  UiDispatcherQt ui;
  MessageBoxQt messageBox(ui);
  const std::unique_ptr<SystemSensors> built = BuildSystemSensors(records, ShowThrough(messageBox));
  SystemSensors& sensors = *built;
  SettingsWriter settingsWriter(settings);
  LinuxLifecycleServices services(run, settings, settingsWriter, records, sensors, folder, userName,
                                  ShowThrough(messageBox));
  SoundPlayerQt player(&messageBox);
  DesktopNotifierQt alarmNotice;
  // The notice of a command that cannot start waits for the event loop: the
  // alarm runs inside a timer tick.
  AlarmCommandRunnerLinux alarmCommand(
      {.notice =
           [&ui, &messageBox](const std::string& text) {
             ui.Post([&messageBox, text] { messageBox.Show(text, kAlarmSoundUnusableCaption, MessageIcon::kWarning); });
           },
       .runsAsRoot = geteuid() == 0});
  AlarmService alarm(settings, records, player, &alarmNotice, &alarmCommand);
  IMainWindowSurface* mainWindow = nullptr;  // the session makes it below
  MemoryCleaner cleaner(settings,
                        {
                            .pageOut =
                                [recorded = std::getenv("CALDERA_SYSROOT") != nullptr](const std::atomic<bool>& stop) {
                                  // On a recorded machine the other processes are not this machine's.
                                  if (recorded) {
                                    uint64_t bytes = 0;
                                    PageOutProcess("/proc", 0, bytes);
                                  } else {
                                    PageOutProcesses("/proc", stop);
                                  }
                                },
                            .postToUi = [&ui](std::function<void()> job) { ui.Post(std::move(job)); },
                            .clearClipboard = EmptyClipboardQt,
                            .refreshMemory =
                                [&] {
                                  records.memory.store(sensors.ReadMemoryStatus());
                                  if (mainWindow) mainWindow->Invalidate();
                                },
                        });
  XdgAutostart autostart(SystemConfigFiles(), AutostartEntryPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                         ExecutablePath(), StoreAutostartChoice);
  FeedSender feed(records, server.feedSubscription(), getpid());
  HistoryKeeping history;
  HistoryArchive historyArchive([&history] { return history.storePath(); },
                                [&history] { return history.ClearWhileWriting(); });
  HistoryWindowOpenerQt historyWindow(settings, historyArchive);
  // The metrics endpoint, off unless More/Metrics switches it on; a port
  // that is taken is said on stderr and the program runs on without it.
  PublishedMetrics publishedMetrics;
  MetricsPublisher metrics(records, publishedMetrics, CALDERA_VERSION);
  MetricsListener metricsListener(publishedMetrics);
  MetricsEndpointControl metricsEndpoint(settingsWriter, metricsListener);
  metrics.AfterFirstTick([&] { metricsEndpoint.OnFirstReadings(); });
  metrics.PublishOnlyWhile([&] { return metricsListener.listening(); });
  metricsEndpoint.RefreshBeforeOpening([&] { metrics.PublishReadings(); });
  WindowsAndServices surfaces;
  surfaces.history = &history.recorder();
  surfaces.historyWindow = &historyWindow;
  surfaces.messageBox = &messageBox;
  surfaces.feed = &feed;
  surfaces.metrics = &metrics;
  surfaces.metricsEndpoint = &metricsEndpoint;
  surfaces.alarm = &alarm;
  surfaces.memoryCleaner = &cleaner;
  surfaces.autostart = &autostart;
  GuiSession session(run, settings, settingsWriter, records, services, sensors, MakeWorkerBodies(records, run, sensors),
                     surfaces);
  mainWindow = &session.window();
  server.SetHandler([&session](const ChannelMessage& message) { return session.HandleMessage(message); });
  ChannelNotifierQt notifier(server);
  session.Start();
  history.Begin(run.programFolder, settingsWriter, records);
  // The session manager's logout: the samples kept so far are written first.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&history] { history.Flush(); });
  // Watched only from the main loop on: a quit asked for inside a dialog
  // shown while starting would end that dialog's loop, not this one.
  std::optional<QSocketNotifier> signalWatch;
  if (exitSignals.installed()) {
    signalWatch.emplace(exitSignals.readFd(), QSocketNotifier::Read);
    QObject::connect(&*signalWatch, &QSocketNotifier::activated, [&] {
      if (exitSignals.TakePending() != 0) session.lifecycle().Terminate();
    });
  }
  const int code = session.Run();
  history.End();
  return code;
}

}  // namespace caldera
