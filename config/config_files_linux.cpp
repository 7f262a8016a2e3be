#include "config/config_files_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "config/whole_file_writer_linux.h"

namespace caldera {
namespace {

// The whole-file writer's temporary names, which the cleanup recognises.
constexpr const char* kTemporaryInfix = kWholeFileTemporaryInfix;
constexpr size_t kTemporarySuffixLength = kWholeFileTemporarySuffixLength;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewFolderMode = 0755;
constexpr size_t kMaxCopyBytes = size_t{64} << 20;
constexpr size_t kMaxWholeFileBytes = kMaxCopyBytes;
constexpr int kMaxLinkHops = 40;
// A writer holds the lock for one small write; one that holds it far longer is
// hung, and waiting for it would freeze the window.
constexpr auto kLockPatience = std::chrono::seconds(3);
constexpr auto kLockRetry = std::chrono::milliseconds(5);

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Temporary names carry the writer's process id, so a cleanup can tell a
// crashed writer's file from one another process is writing right now.
std::string TemporaryPattern(const std::string& path) {
  return path + kTemporaryInfix + std::to_string(::getpid()) + "-" + std::string(kTemporarySuffixLength, 'X');
}

// The writer's process id of a temporary name of the file, or 0 when the name
// is not one.
pid_t TemporaryWriter(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + kTemporarySuffixLength + 1 || name.compare(0, prefix.size(), prefix) != 0) {
    return 0;
  }
  const size_t digitsEnd = name.size() - kTemporarySuffixLength - 1;
  if (name[digitsEnd] != '-' || digitsEnd == prefix.size() || digitsEnd - prefix.size() > 9) return 0;
  pid_t pid = 0;
  for (size_t i = prefix.size(); i < digitsEnd; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Rewrites a file whose folder takes no new files: not atomic, so used only
// where the atomic way is impossible and the file itself may be written.
// A read-only file is made writable for its owner first, as the atomic way does.
bool WriteInPlace(const std::string& path, const std::string& bytes) {
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), kFlags);
  struct stat before {};
  if (fd < 0 && errno == EACCES && ::lstat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
      ::chmod(path.c_str(), (before.st_mode & 07777) | S_IWUSR) == 0) {
    fd = ::open(path.c_str(), kFlags);
  }
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, bytes) &&
            ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

class FolderLock final : public FileUpdateLock {
 public:
  explicit FolderLock(int fd) : fd_(fd) {}
  ~FolderLock() override { ::close(fd_); }  // closing releases the lock

 private:
  int fd_;
};

}  // namespace

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  if (::mkdir(folder.c_str(), kNewFolderMode) == 0 || errno == EEXIST) {
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  return false;
}

bool IsPrivateFolder(const std::string& folder, uid_t user) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

LinuxConfigFiles::Resolved LinuxConfigFiles::Resolve(const std::string& linkOrPath) const {
  struct stat st {};
  if (::lstat(linkOrPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {Target::kPath, linkOrPath};
  const Resolved refused{Target::kRefused, linkOrPath};
  std::string current = linkOrPath;
  for (int hop = 0;; ++hop) {
    if (::lstat(current.c_str(), &st) != 0) break;  // a dangling link: the write creates the target
    if (!S_ISLNK(st.st_mode)) {
      if (st.st_uid != user_) return refused;
      break;
    }
    if (hop == kMaxLinkHops || st.st_uid != user_ || !IsPrivateFolder(FolderOf(current), user_)) return refused;
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return refused;
    const std::string target(buffer.data(), static_cast<size_t>(n));
    current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
  }
  if (!IsPrivateFolder(FolderOf(current), user_)) return refused;
  return {Target::kFollowed, current};
}

FileContents LinuxConfigFiles::ReadFile(const std::string& linkOrPath, size_t maxBytes) const {
  FileContents result;
  const Resolved resolved = Resolve(linkOrPath);
  if (resolved.kind == Target::kRefused) return result;
  const int fd = ::open(resolved.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    result.status = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::kMissing : FileReadStatus::kFailed;
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return result;
  }
  // Read at most one byte past the bound, so a file that grows meanwhile is still refused.
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {
      ::close(fd);
      result.status = FileReadStatus::kTooLarge;
      return result;
    }
  }
  ::close(fd);
  result.status = FileReadStatus::kRead;
  result.bytes = std::move(bytes);
  return result;
}

bool LinuxConfigFiles::WriteFileAtomic(const std::string& linkOrPath, const std::string& bytes) const {
  const std::string path = Resolve(linkOrPath).path;
  if (!MakeFolders(FolderOf(path))) return false;
  WholeFileRules rules;
  rules.maxBytes = kMaxWholeFileBytes;
  rules.newFileMode = kNewFileMode;
  rules.replaceSpecial = true;  // the program's own file: an untrusted link is replaced, never written through
  const int error = ReplaceWholeFile(path, bytes, rules);
  // A folder that takes no new files may still hold a file the user may write.
  return error == 0 || ((error == EACCES || error == EPERM) && WriteInPlace(path, bytes));
}

bool LinuxConfigFiles::KeepCopy(const std::string& linkOrPath) const {
  const std::string path = Resolve(linkOrPath).path;  // the file a rewrite replaces
  // The first free name, or else the oldest copy, which gives way.
  std::string name, oldest;
  struct timespec oldestTime {};
  for (int i = 0; i < kMaxKeptCopies && name.empty(); ++i) {
    std::string candidate = path + ".broken";
    if (i > 0) candidate.append(".").append(std::to_string(i));
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) {
      name = candidate;
    } else if (oldest.empty() || st.st_mtim.tv_sec < oldestTime.tv_sec ||
               (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec)) {
      oldest = candidate;
      oldestTime = st.st_mtim;
    }
  }
  const bool replacing = name.empty();
  // A second link keeps the old contents once the rewrite renames a new file
  // over the path; copy only where the file system has no hard links.
  const std::string linkName = replacing ? TemporaryPattern(path) : name;
  if (replacing) {
    std::string temp = linkName;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // reserve a unique name
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      if (::link(path.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), oldest.c_str()) == 0) return true;
        ::unlink(temp.c_str());
      }
    }
  } else if (::link(path.c_str(), name.c_str()) == 0) {
    return true;
  }
  const FileContents original = ReadFile(path, kMaxCopyBytes);
  return original.status == FileReadStatus::kRead && WriteFileAtomic(replacing ? oldest : name, original.bytes);
}

void LinuxConfigFiles::RemoveLeftoverTemporaries(const std::string& linkOrPath) const {
  const std::string path = Resolve(linkOrPath).path;
  const std::string prefix = NameOf(path) + kTemporaryInfix;
  DIR* dir = ::opendir(FolderOf(path).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t writer = TemporaryWriter(name, prefix);
    if (writer > 0 && writer != ::getpid() && ProcessGone(writer)) ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

std::unique_ptr<FileUpdateLock> LinuxConfigFiles::LockForUpdate(const std::string& linkOrPath) const {
  // The folder, not the file: the file is replaced by every write, the folder stays.
  const std::string folder = FolderOf(linkOrPath);
  if (!MakeFolders(folder)) return nullptr;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return nullptr;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
  return std::make_unique<FolderLock>(fd);
}

}  // namespace caldera
