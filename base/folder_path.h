#pragma once
// Folder paths as text.
#include <string>
#include <string_view>
#include <vector>

namespace caldera {

// The folder with one trailing '/'; an empty folder becomes "/".
inline std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The names between the '/' of a path, leaving out empty ones ("a//b/" gives
// "a" and "b").
inline std::vector<std::string> PathParts(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace caldera
