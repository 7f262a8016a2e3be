#pragma once
// The program the usage columns open: the desktop's system monitor.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace caldera {

// The configured command (program and arguments separated by blanks) when
// its program is installed; else the first installed of the usual desktop
// monitors; else top in a terminal. nullopt when none of them is installed.
// installed tells whether a program name is found on the search path.
std::optional<std::vector<std::string>> SystemMonitorCommand(
    const std::string& configured, const std::function<bool(const std::string& program)>& installed);

}  // namespace caldera
