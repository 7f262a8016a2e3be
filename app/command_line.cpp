/*
 * Turns the option text into a flags value, then copies it into the run state as a separate step,
 * so parsing itself changes nothing shared.
 */
#include "app/command_line.h"

#include <string>

#include "base/ascii.h"

namespace caldera {
namespace {

// "/tray" and the one separator that follows it.
constexpr std::size_t kTrayPrefixLength = 6;

}  // namespace

CommandLineFlags ParseCommandLine(std::string_view commandLine) {
  const std::string line = LowerAsciiCopy(commandLine);
  CommandLineFlags flags;
  flags.hiddenMode = line == "-hide";
  if (line.find("/tray") != std::string::npos) {
    flags.showMainWindow = false;
    // The cut is by position, not by where "/tray" was found: "/tray /showflowwindow" leaves
    // "/showflowwindow", and a bare "/tray" leaves an empty view.
    const std::string_view rest =
        line.size() > kTrayPrefixLength ? std::string_view(line).substr(kTrayPrefixLength) : std::string_view();
    flags.floatFromCommandLine = rest.find("/showflowwindow") != std::string_view::npos;
  }
  return flags;
}

void ApplyCommandLine(const CommandLineFlags& flags, RunState& run) {
  run.hiddenMode = flags.hiddenMode;
  run.showMainWindow = flags.showMainWindow;
  run.floatFromCommandLine = flags.floatFromCommandLine;
}

}  // namespace caldera
