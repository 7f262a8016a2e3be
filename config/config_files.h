#pragma once
// The file operations the settings store and the registry file need. The Linux
// implementation is config_files_linux.h; the store itself stays portable.
#include <cstddef>
#include <string>

namespace caldera {

enum class FileReadStatus { kRead, kMissing, kTooLarge, kFailed };

struct FileContents {
  FileReadStatus status = FileReadStatus::kFailed;
  std::string bytes;  // the whole file when status is kRead
};

class IConfigFiles {
 public:
  virtual ~IConfigFiles() = default;

  // Reads a whole regular file; files larger than maxBytes are not read.
  virtual FileContents ReadFile(const std::string& path, size_t maxBytes) const = 0;

  // Replaces the file with bytes so that a crash or a full disk leaves either the
  // old or the new file. Missing folders are created; a read-only file is made
  // writable for its owner. False when the file could not be replaced.
  virtual bool WriteFileAtomic(const std::string& path, const std::string& bytes) const = 0;

  // Keeps a copy of the file beside it under a name not yet in use
  // ("<name>.broken", "<name>.broken.1", ...). False when no copy was made.
  virtual bool KeepCopy(const std::string& path) const = 0;

  // Deletes temporary files that an interrupted WriteFileAtomic of this path
  // left beside it. Call only while no write of the path is under way.
  virtual void RemoveLeftoverTemporaries(const std::string& path) const = 0;
};

}  // namespace caldera
