#pragma once
// Whole-file reads of small system files (/proc, /sys). Pseudo-files report
// no useful size, so they are read to the end.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace caldera {

inline constexpr std::size_t kMaxSystemFileBytes = 16 * 1024 * 1024;

// Reads the whole file at path into contents (at most kMaxSystemFileBytes).
// On failure returns false, leaves contents unchanged and, when error is
// given, stores a short reason ("permission denied", "no such file").
bool ReadWholeFile(const std::string& path, std::string& contents, std::string* error = nullptr);

// One sysfs attribute: the file's content without trailing newlines and
// spaces; nullopt when it cannot be opened or read.
std::optional<std::string> ReadSysfsAttribute(const std::string& path);

// The full path of the running program (/proc/self/exe); empty when unknown.
std::string ExecutablePath();

// The entries of a folder; empty when it cannot be read. A folder that fails
// part-way (a device unplugged while it is listed) gives what was read so far
// instead of throwing.
std::vector<std::filesystem::directory_entry> ListDirectory(const std::filesystem::path& folder);

}  // namespace caldera
