#pragma once
// Starts the suite's updater from a sealed in-memory copy of the very bytes
// whose signature was checked, so nothing written to the file afterwards can
// run: no shell, an argument list, not waited for.
#include <string>
#include <vector>

namespace caldera {

// argv[0] is programName, then arguments. The process is started in a new
// session and left to run; false only when it could not be started at all
// (whether the updater then runs is not examined).
bool StartVerifiedBytes(const std::string& bytes, const std::string& programName,
                        const std::vector<std::string>& arguments);

}  // namespace caldera
