// The GUI entry: the single-instance rule, the display check, the command
// line, then one GuiSession on the Qt event loop.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "main/console_options.h"
#include "app/display_probe_linux.h"
#include "app/lifecycle_services_linux.h"
#include "ipc/message_channel_qt.h"
#include "app/single_instance_linux.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_sensors_linux.h"
#include "ui/gui_session_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {
namespace {

// Discovery fills the records once; each board-and-disk round reads the slow
// sensors. Both run on their worker threads.
WorkerBodies MakeWorkerBodies(SensorRecords& records, RunState& run, SystemSensors& sensors) {
  return {[&] { DiscoverSensors(records, run, sensors, sensors); },
          [&] { SampleBoardAndDisks(records, sensors); }};
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError: return QMessageBox::Critical;
    case MessageIcon::kWarning: return QMessageBox::Warning;
    case MessageIcon::kInformation: break;
  }
  return QMessageBox::Information;
}

// A message from the sensor layer, shown on the UI thread whichever thread
// raised it; the caller does not wait for the box to close.
ShowUserMessage PostedMessageBox(UiDispatcherQt& ui) {
  return [&ui](std::string_view text, std::string_view caption, MessageIcon icon) {
    ui.Post([text = std::string(text), caption = std::string(caption), icon] {
      QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text));
      box.exec();
    });
  };
}

bool ReportMissingDisplay(DisplayProbe& probe) {
  const char* display = std::getenv("DISPLAY");
  switch (probe.Probe(display, std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    case DisplayStatus::kAvailable:
      return false;
    case DisplayStatus::kNone:
      std::fputs("caldera: 没有图形显示 (DISPLAY 和 WAYLAND_DISPLAY 均未设置), 无法打开窗口。\n", stderr);
      break;
    case DisplayStatus::kUnreachable:
      std::fprintf(stderr, "caldera: 无法连接图形显示 \"%s\", 无法打开窗口。\n", display ? display : "");
      break;
  }
  std::fputs("在终端读取传感器: caldera --sensors\n", stderr);
  return true;
}

}  // namespace

int RunGui(int argc, char** argv) {
  const std::string folder = InstanceFolder(std::getenv("XDG_RUNTIME_DIR"));
  const std::string userName = CurrentUserName();
  InstanceLock lock;
  ChannelServer server;
  if (!folder.empty()) {
    const InstancePaths paths = InstancePathsFor(folder, userName, kInstanceNameSuffix);
    if (CheckSingleInstance(paths, lock, server) != InstanceCheck::kFirst) return 0;
  }
  DisplayProbe probe;
  if (ReportMissingDisplay(probe)) return 1;

  RunState run;
  ApplyCommandLine(ParseCommandLine(ParseConsoleOptions(argc, argv).guiCommandLine), run);
  Settings settings;
  SensorRecords records;

  QApplication app(argc, argv);
  probe.Release();
  UiDispatcherQt ui;
  SystemSensors sensors(SystemRoot::FromEnvironment(std::getenv("CALDERA_SYSROOT")), records, PostedMessageBox(ui));
  LinuxLifecycleServices services(run, settings, records, sensors, folder, userName, [](const std::string& text) {
    QMessageBox::information(nullptr, QString(), QString::fromStdString(text));
  });
  GuiSession session(run, settings, records, services, sensors, MakeWorkerBodies(records, run, sensors));
  server.SetHandler([&session](const ChannelMessage& message) { return session.HandleMessage(message); });
  ChannelNotifierQt notifier(server);
  session.Start();
  return session.Run();
}

}  // namespace caldera
