#include "main/console_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sensors/collect_report.h"
#include "sensors/system_sensors_linux.h"

#ifndef CALDERA_VERSION
#define CALDERA_VERSION "0.0.0"
#endif

namespace caldera {
namespace {

constexpr const char* kHelpText =
    "用法: caldera [选项]\n"
    "Usage: caldera [options]\n"
    "\n"
    "  (none)                 start the monitor with its main window\n"
    "  /tray                  start without the main window (autostart)\n"
    "  /tray /showflowwindow  as /tray, and show the floating window\n"
    "  -hide                  run hidden as a data provider\n"
    "  --sensors              read every sensor once and print what was found\n"
    "  --sensors --json       the same as JSON\n"
    "  --help                 this text\n"
    "  --version              the program's version\n"
    "\n"
    "Environment:\n"
    "  CALDERA_SYSROOT        read /proc, /sys and /dev below this folder\n"
    "  CALDERA_NVML_LIBRARY   NVML library to load instead of libnvidia-ml.so.1\n"
    "  CALDERA_ALARM_NOTIFY   1: also show a desktop notice when the alarm goes off\n"
    "\n"
    "Memory cleanup (内存整理) asks the kernel to page out the private memory of\n"
    "every process. Other users' processes, and without CAP_SYS_NICE every process\n"
    "but this one, are left alone; without swap only file-backed pages can go.\n";

int PrintSensorReport(bool json) {
  SensorRecords records;
  std::vector<std::string> messages;  // what the window's run would show in a box
  const auto sensors = BuildSystemSensors(records, [&messages](std::string_view text, std::string_view caption, MessageIcon) {
    messages.push_back(std::string(caption) + ": " + std::string(text));
  });
  SensorReport report = CollectSensorReport(*sensors, records);
  for (const auto& message : messages) report.notes.push_back("message: " + message);
  std::fputs((json ? FormatReportJson(report) : FormatReportText(report)).c_str(), stdout);
  return 0;
}

}  // namespace

std::unique_ptr<SystemSensors> BuildSystemSensors(const SensorRecords& records, ShowUserMessage showMessage) {
  return std::make_unique<SystemSensors>(SystemRoot::FromEnvironment(std::getenv("CALDERA_SYSROOT")), records,
                                         std::move(showMessage));
}

ConsoleOptions ParseConsoleOptions(int argc, char** argv) {
  ConsoleOptions options;
  bool sensors = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.action = ConsoleAction::kHelp;
      return options;
    }
    if (arg == "--version") {
      options.action = ConsoleAction::kVersion;
      return options;
    }
    if (arg == "--sensors") {
      sensors = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg.starts_with("--")) {
      options.action = ConsoleAction::kBadOption;
      options.badOption = std::string(arg);
      return options;
    } else {
      if (!options.guiCommandLine.empty()) options.guiCommandLine += ' ';
      options.guiCommandLine += arg;
    }
  }
  if (sensors) options.action = ConsoleAction::kSensors;
  else if (options.json) { options.action = ConsoleAction::kBadOption; options.badOption = "--json"; }
  return options;
}

int RunConsoleAction(const ConsoleOptions& options) {
  switch (options.action) {
    case ConsoleAction::kHelp:
      std::fputs(kHelpText, stdout);
      return 0;
    case ConsoleAction::kVersion:
      std::printf("caldera %s\n", CALDERA_VERSION);
      return 0;
    case ConsoleAction::kSensors:
      return PrintSensorReport(options.json);
    case ConsoleAction::kBadOption:
      std::fprintf(stderr, "caldera: unknown option %s (see --help)\n", options.badOption.c_str());
      return 2;
    case ConsoleAction::kRunGui:
      break;
  }
  return 0;
}

}  // namespace caldera
