#pragma once
// Real files in a fresh temporary folder for the settings tests.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera::testing {

inline std::string Fixture(const std::string& relative) {
  return ReadText(std::string(CALDERA_FIXTURES) + "/config/" + relative);
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline mode_t FileMode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Sets the file's modification time far into the past, so any rewrite shows.
inline void AgeFile(const std::string& path) {
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
}

inline int64_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// The real files, counting the writes that reach the disk.
class CountingFiles final : public IConfigFiles {
 public:
  FileContents ReadFile(const std::string& path, size_t maxBytes) const override {
    return real_.ReadFile(path, maxBytes);
  }
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) const override {
    ++writes;
    return real_.WriteFileAtomic(path, bytes);
  }
  bool KeepCopy(const std::string& path) const override { return real_.KeepCopy(path); }
  void RemoveLeftoverTemporaries(const std::string& path) const override { real_.RemoveLeftoverTemporaries(path); }
  std::unique_ptr<FileUpdateLock> LockForUpdate(const std::string& path) const override {
    return real_.LockForUpdate(path);
  }

  mutable int writes = 0;

 private:
  LinuxConfigFiles real_;
};

// The user a test becomes when it must not be the superuser, who may write
// into any folder whatever its permissions say.
inline constexpr uid_t kUnprivilegedUid = 4242;

// Runs body in a child process without the superuser's override of file
// permissions: as kUnprivilegedUid when the tests run as root (the tree under
// folder is handed to that user first), as the current user otherwise.
// Returns the body's result, or -1 when the tree could not be handed over or
// the child did not end normally.
inline int RunWithoutRootOverride(const std::string& folder, const std::function<int()>& body) {
  const bool root = ::geteuid() == 0;
  if (root) {
    std::error_code ignored;
    if (::lchown(folder.c_str(), kUnprivilegedUid, kUnprivilegedUid) != 0) return -1;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
      if (::lchown(entry.path().c_str(), kUnprivilegedUid, kUnprivilegedUid) != 0) return -1;
    }
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedUid) != 0 || ::setuid(kUnprivilegedUid) != 0)) {
      ::_exit(125);
    }
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A store on <folder>/config/caldera.xml that counts the messages it shows.
struct StoreOnDisk {
  explicit StoreOnDisk(const TempFolder& folder)
      : path(folder.File("config/caldera.xml")),
        store(path, kConfigRootName, files,
              [this](std::string_view text, std::string_view, MessageIcon) { messages.append(text).append("\n"); }) {}

  LinuxConfigFiles files;
  std::string path;
  std::string messages;
  ConfigStore store;
};

}  // namespace caldera::testing
