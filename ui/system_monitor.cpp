/*
 * Chooses a command as a list of words, program first. SystemMonitorCommand tries the configured
 * text, split by SplitAtBlanks, and then walks the Fallbacks in order; of each candidate only the
 * program name is tested.
 */
#include "ui/system_monitor.h"

#include <sstream>

namespace caldera {
namespace {

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> parts;
  // A run of blanks counts as one separator, and quotes have no special meaning.
  for (std::string word; words >> word;) parts.push_back(word);
  return parts;
}

const std::vector<std::vector<std::string>>& Fallbacks() {
  static const std::vector<std::vector<std::string>> fallbacks{
      {"gnome-system-monitor"},
      {"plasma-systemmonitor"},
      {"ksysguard"},
      {"xfce4-taskmanager"},
      {"mate-system-monitor"},
      {"lxtask"},
      {"x-terminal-emulator", "-e", "top"},
      {"xterm", "-e", "top"},
  };
  return fallbacks;
}

}  // namespace

std::optional<std::vector<std::string>> SystemMonitorCommand(
    const std::string& configured, const std::function<bool(const std::string& program)>& installed) {
  std::vector<std::string> command = SplitAtBlanks(configured);
  // The empty test must come first, since front() of an empty vector is undefined.
  if (!command.empty() && installed(command.front())) return command;
  for (const std::vector<std::string>& fallback : Fallbacks()) {
    if (installed(fallback.front())) return fallback;
  }
  return std::nullopt;
}

}  // namespace caldera
