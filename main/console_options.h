#pragma once
// The options the program answers on the console, without opening a window.
#include <memory>
#include <string>

#include "model/sensor_records.h"
#include "model/user_message.h"

namespace caldera {

enum class ConsoleAction { kRunGui, kHelp, kVersion, kSensors, kBadOption };

struct ConsoleOptions {
  ConsoleAction action = ConsoleAction::kRunGui;
  bool json = false;
  std::string badOption;
  std::string guiCommandLine;  // what the GUI's own command-line parser sees
};

class SystemSensors;

ConsoleOptions ParseConsoleOptions(int argc, char** argv);
// The one place the sensor back ends are built, for the window's run and for
// --sensors alike: below CALDERA_SYSROOT when it is set, else the live system.
std::unique_ptr<SystemSensors> BuildSystemSensors(const SensorRecords& records, ShowUserMessage showMessage);
int RunConsoleAction(const ConsoleOptions& options);
// Starts the windows; implemented by the Qt shell.
int RunGui(int argc, char** argv);

}  // namespace caldera
