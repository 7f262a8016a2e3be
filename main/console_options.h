#pragma once
// The options the program answers on the console, without opening a window.
#include <string>

namespace caldera {

enum class ConsoleAction { kRunGui, kHelp, kVersion, kSensors, kBadOption };

struct ConsoleOptions {
  ConsoleAction action = ConsoleAction::kRunGui;
  bool json = false;
  std::string badOption;
  std::string guiCommandLine;  // what the GUI's own command-line parser sees
};

ConsoleOptions ParseConsoleOptions(int argc, char** argv);
int RunConsoleAction(const ConsoleOptions& options);
// Starts the windows; implemented by the Qt shell.
int RunGui(int argc, char** argv);

}  // namespace caldera
