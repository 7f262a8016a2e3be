#pragma once
// The options the program answers on the console, without opening a window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/worker_launcher.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/user_message.h"

namespace caldera {

enum class ConsoleAction {
  kRunGui,
  kHelp,
  kVersion,
  kSensors,
  kConsole,
  kExporter,
  kFeed,
  kMessage,
  kHistory,
  kBadOption
};

struct ConsoleOptions {
  ConsoleAction action = ConsoleAction::kRunGui;
  bool json = false;
  bool csv = false;               // --history --csv
  std::string since = "1h";       // --history --since 1h|24h|7d|30d
  std::optional<uint64_t> count;  // --feed stops after this many records
  uint32_t messageNumber = 0;     // --message NUMBER [LPARAM]
  int64_t messageLParam = 0;
  std::string listen;          // --exporter --listen ADDR:PORT, checked while parsing
  std::string error;           // with kBadOption: the message that says what is wrong
  std::string guiCommandLine;  // what the GUI's own command-line parser sees
};

class SystemSensors;

ConsoleOptions ParseConsoleOptions(int argc, char** argv);
// The one place the sensor back ends are built, for the window's run and for
// --sensors alike: below CALDERA_SYSROOT when it is set, else the live system.
std::unique_ptr<SystemSensors> BuildSystemSensors(const SensorRecords& records, ShowUserMessage showMessage);
// The choices and names the user gave in the sensor window, read from the
// settings file the window's run uses; none when there is no such file, which
// is never created or written here.
SensorChoices ReadStoredSensorChoices();
// Discovery fills the records once; each board-and-disk round reads the slow
// sensors; a rescan names the hardware again. All run on worker threads.
WorkerBodies MakeWorkerBodies(SensorRecords& records, RunState& run, SystemSensors& sensors);
int RunConsoleAction(const ConsoleOptions& options);
// The peers of a running instance: the feed printed as JSON lines, and one
// message with its result.
int RunFeed(std::optional<uint64_t> count);
int RunMessage(uint32_t number, int64_t lParam);
// The stored history on the terminal, from the store the windows keep.
int RunHistory(const ConsoleOptions& options);
// The readings every 2 s on the terminal, from the same discovery and timers
// as the windows; implemented by the Qt shell without a display.
int RunConsoleView(int argc, char** argv);
// The readings as Prometheus metrics on listen, without a display, until
// SIGTERM; 1 when the address cannot be taken. Implemented by the Qt shell.
int RunExporter(int argc, char** argv, const std::string& listen);
// Starts the windows; implemented by the Qt shell.
int RunGui(int argc, char** argv);

}  // namespace caldera
