#pragma once
// One run of the windows: the main window, its timers, the lifecycle and the
// worker threads, put together over the shared records and settings. Needs a
// QApplication; the objects passed in must outlive the session.
#include <functional>

#include "app/lifecycle.h"
#include "app/program_messages.h"
#include "app/sampling_scheduler.h"
#include "app/windows_and_services.h"
#include "app/worker_launcher.h"
#include "config/settings_writer.h"
#include "ipc/message_channel_dispatch.h"
#include "services/screenshot_desktop_qt.h"
#include "services/screenshot_service.h"
#include "services/update_menu_qt.h"
#include "services/updater_service.h"
#include "ui/desktop_qt.h"
#include "ui/detail_popup_qt.h"
#include "ui/event_loop_qt.h"
#include "ui/float_window_qt.h"
#include "ui/graphics_tip_qt.h"
#include "ui/main_window_commands.h"
#include "ui/main_window_input.h"
#include "ui/main_window_qt.h"
#include "ui/message_box_qt.h"
#include "ui/more_settings_qt.h"
#include "ui/notice_popup_qt.h"
#include "ui/sensor_window_qt.h"
#include "ui/settings_dialog_qt.h"
#include "ui/strip_menu_qt.h"
#include "ui/timer_host_qt.h"
#include "ui/tray_strip_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {

class GuiSession {
 public:
  // writer: the run's one settings writer over settings, where every window
  // writes a changed setting (bound to the file when the lifecycle opens it).
  // surfaces: the windows and services built so far; the session adds the
  // main window, its own message box when none is given, and the screenshot
  // and the updater where they are left absent.
  GuiSession(RunState& run, Settings& settings, SettingsWriter& writer, SensorRecords& records,
             ILifecycleServices& services, ISensorReaders& readers, WorkerBodies bodies,
             WindowsAndServices surfaces = {});
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

  // Creates the main window (OnCreate) and shows or hides it by the flags.
  void Start();
  // Runs the event loop, then stops and joins the worker threads. Returns the
  // loop's exit code.
  int Run();
  // Answers one request that arrived on the message channel.
  int64_t HandleMessage(const ChannelMessage& message) { return dispatcher_.Dispatch(message); }

  MainWindowQt& window() { return window_; }
  DetailPopupQt& detailPopup() { return detailPopup_; }
  NoticePopupQt& notice() { return notice_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  QtTimerHost& timers() { return timers_; }
  MessageDispatcher& dispatcher() { return dispatcher_; }
  WorkerLauncher& workers() { return workers_; }
  MainWindowCommands& commands() { return commands_; }
  MainWindowInput& input() { return input_; }
  IMessageBox& messageBox() { return *surfaces_.messageBox; }
  const WindowsAndServices& surfaces() const { return surfaces_; }
  SettingsDialogOpenerQt& settingsDialog() { return settingsDialog_; }
  MoreSettingsOpenerQt& moreSettings() { return moreSettings_; }
  FloatWindowQt& floatWindow() { return floatWindow_; }
  TrayStripQt& trayStrip() { return trayStrip_; }
  StripMenuQt& stripMenu() { return menu_; }
  SensorWindowQt& sensorWindow() { return sensorWindow_; }

 private:
  UiDispatcherQt ui_;
  WorkerLauncher workers_;
  MainWindowQt window_;
  DetailPopupQt detailPopup_;
  NoticePopupQt notice_;
  GraphicsTipQt graphicsTip_;
  MessageBoxQt messageBox_;
  EventLoopQt loop_;
  WindowsAndServices surfaces_;
  ScreenshotDesktopQt screenshotDesktop_;
  ScreenshotService screenshot_;
  UpdateMenuQt updateMenu_;
  UpdaterService updater_;
  QtTimerHost timers_;
  SamplingScheduler scheduler_;
  Lifecycle lifecycle_;
  ProgramMessages messages_;
  MessageDispatcher dispatcher_;
  DesktopQt desktop_;
  MainWindowCommands commands_;
  MainWindowInput input_;
  SettingsDialogOpenerQt settingsDialog_;
  MoreSettingsOpenerQt moreSettings_;
  StripMenuQt menu_;
  FloatWindowQt floatWindow_;
  TrayStripQt trayStrip_;
  SensorWindowQt sensorWindow_;
};

}  // namespace caldera
