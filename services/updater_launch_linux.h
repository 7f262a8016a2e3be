#pragma once
// Starts the suite's updater from an open descriptor of the very file whose
// signature was checked, so nothing swapped in between can run: no shell, an
// argument list, not waited for.
#include <string>
#include <vector>

namespace caldera {

// argv[0] is programName, then arguments. The process is started in a new
// session and left to run; false only when it could not be started at all
// (whether the updater then runs is not examined).
bool StartFromDescriptor(int fd, const std::string& programName, const std::vector<std::string>& arguments);

}  // namespace caldera
