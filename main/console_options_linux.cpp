#include "main/console_options.h"

#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sensors/collect_report.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_sensors_linux.h"
#include "services/listen_address.h"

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
    "  --console              print the live readings every 2 s until interrupted\n"
    "  --exporter [--listen ADDR:PORT]\n"
    "                         serve the live readings as Prometheus metrics at\n"
    "                         http://ADDR:PORT/metrics without a display, until\n"
    "                         SIGTERM (default 127.0.0.1:9757; a non-loopback\n"
    "                         address such as 0.0.0.0:9757 is open to the network\n"
    "                         without authentication)\n"
    "  --feed [--count N]     print the running instance's sensor feed, one JSON\n"
    "                         line per record (every 2 s); stop after N records\n"
    "  --message NUMBER [LPARAM]\n"
    "                         send one message to the running instance and print\n"
    "                         its result (1325 floating window on?, 1326 toggle it,\n"
    "                         1330 dock side 0-4)\n"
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

namespace {

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ConsoleOptions BadOption(std::string text) {
  ConsoleOptions options;
  options.action = ConsoleAction::kBadOption;
  options.badOption = std::move(text);
  return options;
}

bool IsValueOf(int i, int argc, char** argv) {
  return i < argc && !std::string_view(argv[i]).starts_with("--");
}

}  // namespace

WorkerBodies MakeWorkerBodies(SensorRecords& records, RunState& run, SystemSensors& sensors) {
  return {[&] { DiscoverSensors(records, run, sensors, sensors); },
          [&] { SampleBoardAndDisks(records, sensors); },
          [&] { RescanHardware(records, run, sensors, sensors); }};
}

ConsoleOptions ParseConsoleOptions(int argc, char** argv) {
  ConsoleOptions options;
  ConsoleAction chosen = ConsoleAction::kRunGui;
  bool countGiven = false;
  bool listenGiven = false;
  const auto choose = [&chosen](ConsoleAction action) {
    const bool first = chosen == ConsoleAction::kRunGui || chosen == action;
    chosen = action;
    return first;
  };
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
    if (arg == "--sensors" || arg == "--console" || arg == "--feed" || arg == "--exporter") {
      const auto action = arg == "--sensors"   ? ConsoleAction::kSensors
                          : arg == "--console" ? ConsoleAction::kConsole
                          : arg == "--feed"    ? ConsoleAction::kFeed
                                               : ConsoleAction::kExporter;
      if (!choose(action)) return BadOption(std::string(arg));
    } else if (arg == "--listen") {
      if (listenGiven || !IsValueOf(i + 1, argc, argv)) return BadOption("--listen");
      if (!ParseListenAddress(argv[++i])) return BadOption("--listen " + std::string(argv[i]));
      options.listen = argv[i];
      listenGiven = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--count") {
      if (!IsValueOf(i + 1, argc, argv)) return BadOption("--count");
      options.count = ParseNumber<uint64_t>(argv[++i]);
      if (!options.count) return BadOption("--count " + std::string(argv[i]));
      countGiven = true;
    } else if (arg == "--message") {
      if (!choose(ConsoleAction::kMessage) || !IsValueOf(i + 1, argc, argv)) return BadOption("--message");
      const auto number = ParseNumber<uint32_t>(argv[++i]);
      if (!number) return BadOption("--message " + std::string(argv[i]));
      options.messageNumber = *number;
      if (i + 1 < argc && ParseNumber<int64_t>(argv[i + 1])) options.messageLParam = *ParseNumber<int64_t>(argv[++i]);
    } else if (arg.starts_with("--")) {
      return BadOption(std::string(arg));
    } else {
      if (!options.guiCommandLine.empty()) options.guiCommandLine += ' ';
      options.guiCommandLine += arg;
    }
  }
  if (options.json && chosen != ConsoleAction::kSensors) return BadOption("--json");
  if (countGiven && chosen != ConsoleAction::kFeed) return BadOption("--count");
  if (listenGiven && chosen != ConsoleAction::kExporter) return BadOption("--listen");
  if (!listenGiven) options.listen = kDefaultMetricsAddress;
  options.action = chosen;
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
    case ConsoleAction::kFeed:
      return RunFeed(options.count);
    case ConsoleAction::kMessage:
      return RunMessage(options.messageNumber, options.messageLParam);
    case ConsoleAction::kConsole:
    case ConsoleAction::kExporter:
      break;  // needs argc/argv for the Qt core application; see main()
    case ConsoleAction::kBadOption:
      std::fprintf(stderr, "caldera: unknown option %s (see --help)\n", options.badOption.c_str());
      return 2;
    case ConsoleAction::kRunGui:
      break;
  }
  return 0;
}

}  // namespace caldera
