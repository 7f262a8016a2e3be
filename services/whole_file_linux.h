#pragma once
// Writes a whole file at a path the user chose, reporting the system's error.
#include <string_view>

namespace caldera {

// Creates or truncates the file and writes bytes; 0 on success, otherwise the
// errno of the step that failed.
int WriteWholeFile(const char* path, std::string_view bytes);

}  // namespace caldera
