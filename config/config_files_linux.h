#pragma once
// Settings files on a POSIX file system: atomic replacement through a temporary
// file in the same folder (written, flushed, renamed over the old one).
#include "config/config_files.h"

namespace caldera {

class LinuxConfigFiles final : public IConfigFiles {
 public:
  FileContents ReadFile(const std::string& path, size_t maxBytes) const override;
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) const override;
  bool KeepCopy(const std::string& path) const override;
  void RemoveLeftoverTemporaries(const std::string& path) const override;
};

// Creates the folder and any missing parents. True when it exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace caldera
