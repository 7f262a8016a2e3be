/*
 * Wires one run of the windows together: the constructor connects windows, timers, scheduler,
 * lifecycle and worker threads, mostly through callbacks and one shared table, surfaces_. The
 * table starts as what the caller passes, and slots left absent get the session's own objects.
 * Timer ticks go to the scheduler, channel and dialog messages to the dispatcher, and worker jobs
 * reach the UI through ui_. Start creates the window; Run then holds the event loop and joins the
 * workers before it returns.
 */
#include "main/gui_session_qt.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "app/boot_clock_linux.h"
#include "config/config_location.h"
#include "sensors/system_root.h"
#include "services/suite_path.h"
#include "services/updater_location_linux.h"
#include "services/updater_worker_linux.h"

namespace caldera {
namespace {

// Fills a copy, so the caller's table stays as it was. The message box is settled here and not in
// the constructor's body because screenshot_ is built from *surfaces_.messageBox soon afterwards.
WindowsAndServices WithMainWindow(WindowsAndServices surfaces, IMainWindowSurface& window, IMessageBox& box) {
  surfaces.mainWindow = &window;
  if (surfaces.messageBox == nullptr) surfaces.messageBox = &box;
  return surfaces;
}

// The folder and path lookups are callbacks, worked out when called and not when the session is
// built; run and menu are held by address and must outlive the parts.
UpdaterServiceParts RealUpdaterParts(IUpdateMenu& menu, const RunState& run) {
  UpdaterServiceParts parts;
  parts.suitePath = [] {
    const SystemRoot root = SystemRoot::FromEnvironment(std::getenv("CALDERA_SYSROOT"));
    return GetSuitePath(SystemConfigFiles(), root.Path(kMachineRegistrySystemPath));
  };
  parts.exists = [](const std::string& path) {
    // The error_code form does not throw: a path that cannot be examined counts as missing.
    std::error_code error;
    return std::filesystem::exists(path, error);
  };
  parts.menu = &menu;
  parts.programFolder = [&run] { return ChooseUpdaterFolder(run.programFolder); };
  parts.worker = [config = BuiltInUpdaterConfig()](LaunchStep step, const std::string& folder,
                                                   const std::atomic<bool>& stop) {
    RunUpdaterWorker(config, folder, step, stop, stderr);
  };
  return parts;
}

// The dialog's messages are answered where the channel's are: synchronously,
// by the handlers registered for them (the floating window registers its own).
// openMoreSettings: the "更多设置" button, opening the window over the dialog.
SettingsDialogPorts DialogPorts(MessageDispatcher& dispatcher, IAlarmService* alarm,
                                std::function<void()> openMoreSettings) {
  // Only the number is set, and the handler's answer is dropped. One lambda serves both ports
  // because handlers are registered by number, not by window.
  const auto send = [&dispatcher](uint32_t number) {
    ChannelMessage message;
    message.number = number;
    dispatcher.Dispatch(message);
  };
  return {.sendToMainWindow = send,
          .sendToFloatWindow = send,
          .alarm = alarm,
          .openMoreSettings = std::move(openMoreSettings)};
}

}  // namespace

// Members are built in the header's declaration order. Some callbacks name members built later,
// such as lifecycle_ in window_'s and scheduler_ in timers_'s, so they must not run before those
// exist. Moving a declaration can break this, for instance surfaces_ needs window_ and messageBox_
// first.
GuiSession::GuiSession(RunState& run, Settings& settings, SettingsWriter& writer, SensorRecords& records,
                       ILifecycleServices& services, ISensorReaders& readers, WorkerBodies bodies,
                       WindowsAndServices surfaces)
    : workers_(run, std::move(bodies), [this](UiHandoff::Job job) { ui_.Post(std::move(job)); }),
      window_(
          {records, settings, run, [this, &settings] { return settings.taskWindow && surfaces_.trayStrip->Exists(); }},
          [this] { return lifecycle_.OnClose(); }),
      detailPopup_(records, settings),
      notice_(window_, [&writer] { writer.Set(&Settings::noticeShow, false); }),
      graphicsTip_(window_),
      messageBox_(ui_),
      surfaces_(WithMainWindow(surfaces, window_, messageBox_)),
      screenshotDesktop_(window_),
      screenshot_(screenshotDesktop_, *surfaces_.messageBox),
      updater_(RealUpdaterParts(updateMenu_, run)),
      timers_([this](int id) { scheduler_.OnTimer(id); }),
      scheduler_(records, run, settings, readers, surfaces_, timers_, BootClockMs),
      lifecycle_(run, settings, records, scheduler_, surfaces_, services, workers_, loop_),
      messages_(run, settings, surfaces_, lifecycle_, loop_),
      commands_({run, settings, writer, records, surfaces_, lifecycle_, workers_, readers, window_, desktop_}),
      input_(records, commands_),
      settingsDialog_(settings, writer,
                      DialogPorts(dispatcher_, surfaces_.alarm, [this] { surfaces_.moreSettings->ShowModal(); }),
                      window_),
      moreSettings_(settings, writer, records, surfaces_.history, surfaces_.metricsEndpoint, window_),
      menu_(
          [this, &settings, &run, &records] {
            // Built anew on each call, so the menu sees current state. With taskWindow on but no
            // strip in existence, the last field is false.
            return StripMenuView{settings, run, records, settings.floatWindow,
                                 settings.taskWindow && surfaces_.trayStrip->Exists()};
          },
          [this](int command) { commands_.Command(command); }),
      floatWindow_({records, settings, run, writer, [this](int command) { commands_.Command(command); },
                    [this](QPoint at) { menu_.popup(at); }}),
      trayStrip_({records, settings, [this](int command) { commands_.Command(command); }, &menu_,
                  [this] { window_.Invalidate(); }}),
      sensorWindow_(records, settings, writer) {
  // Only slots still holding the Absent placeholder are filled. A caller's own surface stays in
  // the table, though the session's member is built all the same.
  if (surfaces_.screenshot == &Absent::screenshot) surfaces_.screenshot = &screenshot_;
  if (surfaces_.updater == &Absent::updater) surfaces_.updater = &updater_;
  if (surfaces_.floatWindow == &Absent::floatWindow) surfaces_.floatWindow = &floatWindow_;
  if (surfaces_.trayStrip == &Absent::trayStrip) surfaces_.trayStrip = &trayStrip_;
  if (surfaces_.settingsDialog == &Absent::settingsDialog) surfaces_.settingsDialog = &settingsDialog_;
  if (surfaces_.moreSettings == &Absent::moreSettings) surfaces_.moreSettings = &moreSettings_;
  if (surfaces_.sensorWindow == &Absent::sensorWindow) surfaces_.sensorWindow = &sensorWindow_;
  window_.SetInput(&input_);
  if (surfaces_.detailPopup == &Absent::detailPopup) surfaces_.detailPopup = &detailPopup_;
  // Must follow the choice of popup above: both windows get the chosen one, which may be the
  // caller's.
  floatWindow_.SetDetailPopup(surfaces_.detailPopup);
  trayStrip_.SetDetailPopup(surfaces_.detailPopup);
  if (surfaces_.noticePopup == &Absent::noticePopup) surfaces_.noticePopup = &notice_;
  if (surfaces_.graphicsTip == &Absent::graphicsTip) surfaces_.graphicsTip = &graphicsTip_;
  timers_.OnEachTick([this] {
    floatWindow_.RepaintTick();
    trayStrip_.RepaintTick();
    sensorWindow_.OnTick();
  });
  messages_.RegisterWith(dispatcher_);
  dispatcher_.Register(UM_ACTIVATE_INSTANCE, [this](const ChannelMessage&) { return lifecycle_.OnActivateInstance(); });
  // lParam 1: a reading is over its limit; 0: none is. Other values mean nothing.
  dispatcher_.Register(UM_ALARM_STATE, [this](const ChannelMessage& m) {
    if (m.lParam == 0 || m.lParam == 1) surfaces_.alarm->OnAlarmState(m.lParam == 1);
    return int64_t{0};
  });
  dispatcher_.Register(UM_ALARM_RESET, [this](const ChannelMessage&) {
    surfaces_.alarm->Reset();
    return int64_t{0};
  });
  dispatcher_.Register(UM_MEMCLEAN_RESCHEDULE, [this](const ChannelMessage&) {
    scheduler_.OnMemCleanReschedule();
    return int64_t{0};
  });
  // The sibling strip's docking side is ProgramMessages' (sides 0-4 only);
  // the settings dialog asks for a re-clamp.
  dispatcher_.Register(UM_FLOAT_RECLAMP, [this](const ChannelMessage&) {
    surfaces_.floatWindow->Reclamp();
    return int64_t{0};
  });
  // The program lives on while its windows are hidden; only the lifecycle ends it.
  QApplication::setQuitOnLastWindowClosed(false);
}

// The threads go first: they read the records and call into the window.
GuiSession::~GuiSession() {
  // workers_ is declared near the top, so its own destruction would come after the window's. This
  // call also covers a session whose Run was never called.
  workers_.StopAndJoin();
  // input_ is destroyed before window_, which would otherwise keep a pointer to it.
  window_.SetInput(nullptr);
}

void GuiSession::Start() {
  lifecycle_.OnCreate();
  window_.SetAutostartRegistered(lifecycle_.autostartRegistered());
  lifecycle_.ShowInitially();
  // Fires only once an event loop runs; with window_ as context, Qt drops it if the window goes
  // first.
  QTimer::singleShot(kTrayHostWaitMs, &window_, [this] { lifecycle_.OnTrayHostWaitOver(); });
}

int GuiSession::Run() {
  const int code = QApplication::exec();
  // No worker is left running when the caller goes on to its own shutdown, such as RunGui's
  // history.End().
  workers_.StopAndJoin();
  return code;
}

}  // namespace caldera
