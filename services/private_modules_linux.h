#pragma once
// The program's own shared modules, opened with dlopen when their feature is
// first used, so their libraries are not mapped before. They are installed
// in the package's private lib folder and found from the program's own
// place: bin/caldera opens ../lib/caldera/NAME; in the build tree the
// modules lie in lib/caldera/ beside the program.
#include <string>
#include <vector>

namespace caldera {

// The places tried for the module fileName of the program at executable, in
// order; none when the program's place is unknown.
std::vector<std::string> PrivateModuleCandidates(const std::string& executable, const std::string& fileName);

// symbol in the first candidate that opens and has it; null otherwise, with
// what went wrong in error. The module stays loaded to the process's end.
void* OpenPrivateModuleSymbol(const std::vector<std::string>& candidates, const char* symbol, std::string& error);

}  // namespace caldera
