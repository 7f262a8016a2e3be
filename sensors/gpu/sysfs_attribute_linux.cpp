/*
 * Reads a whole text file through a stream and strips the line end.
 */
#include "sensors/gpu/sysfs_attribute.h"

#include <fstream>
#include <sstream>

namespace caldera {

std::optional<std::string> ReadSysfsAttribute(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets failbit on text only and still yields an empty string.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string value = text.str();
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace caldera
