#pragma once
// One sysfs attribute as text.
#include <optional>
#include <string>

namespace caldera {

// The file's content without trailing newlines and spaces; nullopt when it
// cannot be opened or read.
std::optional<std::string> ReadSysfsAttribute(const std::string& path);

}  // namespace caldera
