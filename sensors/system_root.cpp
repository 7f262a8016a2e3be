/*
 * Joins absolute system paths onto a root kept without trailing slashes: "/" is stored as "", so
 * Path("/proc/stat") gives "/proc/stat" again.
 */
#include "sensors/system_root.h"

namespace caldera {

std::string SystemRoot::Normalise(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

SystemRoot SystemRoot::FromEnvironment(const char* value) {
  if (value == nullptr || *value == '\0') return SystemRoot("/");
  return SystemRoot(value);
}

std::string SystemRoot::Path(std::string_view systemPath) const {
  std::string path = root_;
  // An empty path yields the root plus "/".
  if (systemPath.empty() || systemPath.front() != '/') path += '/';
  path += systemPath;
  return path;
}

}  // namespace caldera
