// The GUI entry: the single-instance rule, the display check, the command
// line, then one GuiSession on the Qt event loop.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/console_options.h"
#include "app/display_probe_linux.h"
#include "app/lifecycle_services_linux.h"
#include "app/message_channel_qt.h"
#include "app/single_instance_linux.h"
#include "ui/gui_session_qt.h"

namespace caldera {
namespace {

// Wiring point for the sensor back ends: until they are composed here, every
// reader leaves its output unchanged (nothing found).
class NoSensorReaders : public ISensorReaders {
 public:
  void ReadCpuTemperature(int, double&) override {}
  void SampleCoreTemperatures(int, const std::function<void(int, double)>&) override {}
  void ReadAdlTemperature(double&) override {}
  void ReadNvidiaTemperature(int&, int&, int&) override {}
  int GetCpuUsage() override { return 0; }
  MemoryStatus ReadMemoryStatus() override { return {}; }
};

// Wiring point for discovery and the board-and-disk round: until they land,
// discovery finds nothing and a round reads nothing.
WorkerBodies MakeWorkerBodies() { return {[] {}, [] {}}; }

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
  LinuxLifecycleServices services(run, settings, folder, userName);
  NoSensorReaders readers;

  QApplication app(argc, argv);
  probe.Release();
  GuiSession session(run, settings, records, services, readers, MakeWorkerBodies());
  server.SetHandler([&session](const ChannelMessage& message) { return session.HandleMessage(message); });
  ChannelNotifierQt notifier(server);
  session.Start();
  return session.Run();
}

}  // namespace caldera
