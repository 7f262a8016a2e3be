#pragma once
// Settings files on a POSIX file system: atomic replacement through a temporary
// file in the same folder (written, flushed, renamed over the old one), an
// advisory lock on the file's folder around each update, and links followed
// only where nobody but the user could have made or changed them.
#include <sys/types.h>
#include <unistd.h>

#include "config/config_files.h"

namespace caldera {

class LinuxConfigFiles final : public IConfigFiles {
 public:
  // user: whose files and folders count as the user's own.
  explicit LinuxConfigFiles(uid_t user = ::geteuid()) : user_(user) {}

  FileContents ReadFile(const std::string& path, size_t maxBytes) const override;
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) const override;
  bool KeepCopy(const std::string& path) const override;
  void RemoveLeftoverTemporaries(const std::string& path) const override;
  std::unique_ptr<FileUpdateLock> LockForUpdate(const std::string& path) const override;

 private:
  enum class Target { kPath, kFollowed, kRefused };
  struct Resolved {
    Target kind = Target::kPath;
    std::string path;  // the file a write replaces
  };
  // A symbolic link is followed only when every link on the way belongs to the
  // user and lies in a folder only the user can change, and so does the final
  // folder. An untrusted link is replaced itself, never written through.
  Resolved Resolve(const std::string& linkOrPath) const;

  uid_t user_;
};

// Creates the folder and any missing parents. True when it exists afterwards.
bool MakeFolders(const std::string& folder);

// The folder exists, belongs to user and nobody else may write to it.
bool IsPrivateFolder(const std::string& folder, uid_t user);

}  // namespace caldera
