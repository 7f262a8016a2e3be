/*
 * Turns the command line into one ConsoleOptions value and carries out the actions that need no Qt
 * application. Parsing reads the arguments in a single pass, returns early on help, version or the
 * first error, and checks combinations of options once the pass has ended. RunConsoleAction then
 * switches on the chosen action, prints or calls the function behind it, and returns the exit
 * code. The sensor report builds its sensors, collects once, adds the stored choices and only then
 * formats.
 */
#include "main/console_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "config/config_location.h"
#include "config/sensor_settings.h"
#include "model/user_texts.h"
#include "sensors/collect_report.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_file.h"
#include "sensors/system_sensors_linux.h"
#include "services/history_export.h"
#include "services/listen_address.h"

#ifndef CALDERA_VERSION
#define CALDERA_VERSION "0.0.0"
#endif

namespace caldera {
namespace {

// As lm-sensors' `sensors` does when it finds nothing; 2 stays a bad option.
constexpr int kExitNoTemperature = 1;

// Returns 1 when no temperature was read, although the report is still printed in full. records
// and messages are declared before sensors and so outlive it; the message callback keeps a
// reference to messages.
int PrintSensorReport(bool json) {
  SensorRecords records;
  std::vector<std::string> messages;  // what the window's run would show in a box
  const auto sensors =
      BuildSystemSensors(records, [&messages](std::string_view text, std::string_view caption, MessageIcon) {
        messages.push_back(std::string(caption) + ": " + std::string(text));
      });
  SensorReport report = CollectSensorReport(*sensors, records);
  report.choices = ReadStoredSensorChoices();
  // Copied only now because the callback can add messages until the collection has returned.
  for (const auto& message : messages) report.notes.push_back("message: " + message);
  std::fputs((json ? FormatReportJson(report) : FormatReportText(report)).c_str(), stdout);
  return HasTemperatureReading(report) ? 0 : kExitNoTemperature;
}

}  // namespace

// The folder keeps its trailing slash: "/opt/caldera/caldera" gives "/opt/caldera/", and a path
// without a slash gives "./". The error_code overload makes a missing or unreachable file count as
// no choices instead of throwing.
SensorChoices ReadStoredSensorChoices() {
  const std::string executable = ExecutablePath();
  const auto slash = executable.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string("./") : executable.substr(0, slash + 1);
  const std::string path = ChooseConfigFilePath(folder);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  ConfigStore store(path, kConfigRootName, SystemConfigFiles(), {});
  Settings settings;
  SettingsWriter writer(settings);
  writer.Bind(store);
  return ReadSensorChoices(writer);
}

std::unique_ptr<SystemSensors> BuildSystemSensors(const SensorRecords& records, ShowUserMessage showMessage) {
  return std::make_unique<SystemSensors>(SystemRoot::FromEnvironment(std::getenv("CALDERA_SYSROOT")), records,
                                         std::move(showMessage));
}

namespace {

// Accepts only text that is a number from end to end: "12" parses, while "12x" stops early and
// gives nullopt, as do empty text, a leading "+" or space, and a value too large for T. A minus
// sign is accepted for signed types only.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The message of a refused command line, from one of the formats of the
// text table.
template <typename... Args>
ConsoleOptions Refused(const char* format, const Args&... args) {
  ConsoleOptions options;
  options.action = ConsoleAction::kBadOption;
  // The first call only measures. The second writes size + 1 bytes, so its terminating null lands
  // on the one the string already has; a formatting error leaves the text empty.
  const int size = std::snprintf(nullptr, 0, format, args...);
  options.error.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  std::snprintf(options.error.data(), options.error.size() + 1, format, args...);
  return options;
}

ConsoleOptions MissingValue(const char* option, const OptionValueText& value) {
  return Refused(kMissingValueFormat, option, value.name);
}

ConsoleOptions BadValue(const char* option, const OptionValueText& value, const char* text) {
  return Refused(kBadValueFormat, option, value.name, text, value.expected);
}

// A single dash still counts as a value, so "-5" can be an LPARAM, while "--json" or the end of
// the arguments means the value is missing.
bool IsValueOf(int i, int argc, char** argv) { return i < argc && !std::string_view(argv[i]).starts_with("--"); }

}  // namespace

// The bodies hold references, so records, run and sensors must outlive every worker that runs
// them.
WorkerBodies MakeWorkerBodies(SensorRecords& records, RunState& run, SystemSensors& sensors) {
  return {[&] { DiscoverSensors(records, run, sensors, sensors); }, [&] { SampleBoardAndDisks(records, sensors); },
          [&] { RescanHardware(records, run, sensors, sensors); }};
}

// The first decisive argument wins: "--help --bogus" shows the help, "--bogus --help" is refused.
// When --since, --count or --json is repeated, the last one counts; a second --listen is refused.
ConsoleOptions ParseConsoleOptions(int argc, char** argv) {
  ConsoleOptions options;
  ConsoleAction chosen = ConsoleAction::kRunGui;
  const char* chosenBy = nullptr;  // the option that chose the action
  const char* countGiven = nullptr;
  const char* firstPlainArgument = nullptr;
  const char* sinceGiven = nullptr;
  const char* listenGiven = nullptr;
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
    // Returns false when a different action was chosen before, and leaves chosenBy on that earlier
    // option for the error text. Repeating the same action is allowed: "--feed --feed" passes,
    // "--feed --sensors" is refused naming both.
    const auto choose = [&](ConsoleAction action) {
      const bool first = chosen == ConsoleAction::kRunGui || chosen == action;
      if (first) chosenBy = argv[i];
      chosen = action;
      return first;
    };
    if (arg == "--sensors" || arg == "--console" || arg == "--feed" || arg == "--history" || arg == "--exporter") {
      const auto action = arg == "--sensors"   ? ConsoleAction::kSensors
                          : arg == "--console" ? ConsoleAction::kConsole
                          : arg == "--feed"    ? ConsoleAction::kFeed
                          : arg == "--history" ? ConsoleAction::kHistory
                                               : ConsoleAction::kExporter;
      if (!choose(action)) return Refused(kTwoActionsFormat, argv[i], chosenBy);
    } else if (arg == "--listen") {
      if (listenGiven) return Refused(kExtraArgumentFormat, argv[i]);
      if (!IsValueOf(i + 1, argc, argv)) return MissingValue(argv[i], kListenValue);
      // ++i steps onto the value, so from here argv[i] is the value and argv[i - 1] the option
      // that the messages name.
      if (!ParseListenAddress(argv[++i])) return BadValue(argv[i - 1], kListenValue, argv[i]);
      options.listen = argv[i];
      listenGiven = argv[i - 1];
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--csv") {
      options.csv = true;
    } else if (arg == "--since") {
      if (!IsValueOf(i + 1, argc, argv)) return MissingValue(argv[i], kSinceValue);
      options.since = argv[++i];
      if (HistoryRangeSeconds(options.since) == 0) return BadValue(argv[i - 1], kSinceValue, argv[i]);
      sinceGiven = argv[i - 1];
    } else if (arg == "--count") {
      if (!IsValueOf(i + 1, argc, argv)) return MissingValue(argv[i], kCountValue);
      // Zero is a valid count: the feed then ends without printing a record.
      options.count = ParseNumber<uint64_t>(argv[++i]);
      if (!options.count) return BadValue(argv[i - 1], kCountValue, argv[i]);
      countGiven = argv[i - 1];
    } else if (arg == "--message") {
      if (!choose(ConsoleAction::kMessage)) return Refused(kTwoActionsFormat, argv[i], chosenBy);
      if (!IsValueOf(i + 1, argc, argv)) return MissingValue(argv[i], kMessageNumberValue);
      const auto number = ParseNumber<uint32_t>(argv[++i]);
      if (!number) return BadValue(argv[i - 1], kMessageNumberValue, argv[i]);
      options.messageNumber = *number;
      // The LPARAM may be negative: only "--" starts the next option.
      if (IsValueOf(i + 1, argc, argv)) {
        const auto lParam = ParseNumber<int64_t>(argv[++i]);
        // Two steps back, past the number, is --message itself.
        if (!lParam) return BadValue(argv[i - 2], kMessageLParamValue, argv[i]);
        options.messageLParam = *lParam;
      }
    } else if (arg.starts_with("--")) {
      return Refused(kUnknownOptionFormat, argv[i]);
    } else {
      if (!firstPlainArgument) firstPlainArgument = argv[i];
      if (!options.guiCommandLine.empty()) options.guiCommandLine += ' ';
      options.guiCommandLine += arg;
    }
  }
  // Plain arguments belong to the windows' command line; a console action
  // takes none beyond its values.
  if (firstPlainArgument && chosen != ConsoleAction::kRunGui) return Refused(kExtraArgumentFormat, firstPlainArgument);
  // These checks wait for the end of the loop so that order does not matter: "--json --sensors" is
  // as good as "--sensors --json".
  const bool history = chosen == ConsoleAction::kHistory;
  if (options.json && chosen != ConsoleAction::kSensors && !history)
    return Refused(kOnlyWithFormat, "--json", "--sensors 或 --history");
  if (options.csv && !history) return Refused(kOnlyWithFormat, "--csv", "--history");
  if (sinceGiven && !history) return Refused(kOnlyWithFormat, sinceGiven, "--history");
  // Reached with --csv only for --history, the one action that takes both formats.
  if (options.csv && options.json) return Refused(kTwoActionsFormat, "--csv", "--json");
  if (countGiven && chosen != ConsoleAction::kFeed) return Refused(kOnlyWithFormat, countGiven, "--feed");
  if (listenGiven && chosen != ConsoleAction::kExporter) return Refused(kOnlyWithFormat, listenGiven, "--exporter");
  if (!listenGiven) options.listen = kDefaultMetricsAddress;
  options.action = chosen;
  return options;
}

// Codes 0 and 1 come from the actions, 2 from a refused command line. The actions that break out
// do nothing here and return 0.
int RunConsoleAction(const ConsoleOptions& options) {
  switch (options.action) {
    case ConsoleAction::kHelp: std::fputs(kHelpText, stdout); return 0;
    case ConsoleAction::kVersion: std::printf("caldera %s\n", CALDERA_VERSION); return 0;
    case ConsoleAction::kSensors: return PrintSensorReport(options.json);
    case ConsoleAction::kFeed: return RunFeed(options.count);
    case ConsoleAction::kMessage: return RunMessage(options.messageNumber, options.messageLParam);
    case ConsoleAction::kHistory: return RunHistory(options);
    case ConsoleAction::kConsole:
    case ConsoleAction::kExporter: break;  // needs argc/argv for the Qt core application; see main()
    case ConsoleAction::kBadOption: std::fputs(options.error.c_str(), stderr); return 2;
    case ConsoleAction::kRunGui: break;
  }
  return 0;
}

}  // namespace caldera
