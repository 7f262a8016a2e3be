// Entry point: console options first (they need no display), then the GUI.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "main/console_options.h"

int main(int argc, char** argv) {
  caldera::ConsoleOptions options = caldera::ParseConsoleOptions(argc, argv);
  if (options.action == caldera::ConsoleAction::kConsole) return caldera::RunConsoleView(argc, argv);
  if (options.action == caldera::ConsoleAction::kExporter) return caldera::RunExporter(argc, argv, options.listen);
  if (options.action != caldera::ConsoleAction::kRunGui) return caldera::RunConsoleAction(options);
  return caldera::RunGui(argc, argv);
}
