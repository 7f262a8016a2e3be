#pragma once
// The file operations the settings store and the registry file need. The Linux
// implementation is config_files_linux.h; the store itself stays portable.
#include <cstddef>
#include <memory>
#include <string>

namespace caldera {

enum class FileReadStatus { kRead, kMissing, kTooLarge, kFailed };

struct FileContents {
  FileReadStatus status = FileReadStatus::kFailed;
  std::string bytes;  // the whole file when status is kRead
};

// Held while one process reads, changes and writes back a file; other
// processes (and other holders in this one) wait. Released on destruction.
class FileUpdateLock {
 public:
  virtual ~FileUpdateLock() = default;
};

// How many copies of broken files are kept beside a file; the oldest gives way.
inline constexpr int kMaxKeptCopies = 8;

class IConfigFiles {
 public:
  virtual ~IConfigFiles() = default;

  // Reads a whole regular file; files larger than maxBytes are not read.
  virtual FileContents ReadFile(const std::string& path, size_t maxBytes) const = 0;

  // Replaces the file with bytes so that a crash or a full disk leaves either the
  // old or the new file. Missing folders are created; a read-only file is made
  // writable for its owner. False when the file could not be replaced.
  virtual bool WriteFileAtomic(const std::string& path, const std::string& bytes) const = 0;

  // Keeps a copy of the file beside it ("<name>.broken", "<name>.broken.1", ...,
  // at most kMaxKeptCopies, the oldest replaced). False when no copy was made.
  virtual bool KeepCopy(const std::string& path) const = 0;

  // Deletes temporary files that an interrupted WriteFileAtomic of this path
  // left beside it; those of a writer that still runs stay.
  virtual void RemoveLeftoverTemporaries(const std::string& path) const = 0;

  // Waits for and takes the update lock of the path (shared by every process
  // of the user). Null when no lock can be had; the caller goes on unlocked.
  virtual std::unique_ptr<FileUpdateLock> LockForUpdate(const std::string& path) const = 0;
};

}  // namespace caldera
