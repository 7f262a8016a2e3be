#pragma once
// Folder paths as text.
#include <string>

namespace caldera {

// The folder with one trailing '/'; an empty folder becomes "/".
inline std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace caldera
