/*
 * Opens folders and handles the entries in them through descriptors instead of full paths.
 * OpenOwnFolder walks a path part by part and yields the FolderHandle that the other operations
 * take. WriterLock serialises writers with a lock on the folder itself, and PendingFile collects
 * data under a temporary name until Commit renames it. Both report failure through held() or
 * valid(), so callers must ask first. PendingFile borrows the descriptor, so the handle has to
 * outlive it.
 */
#include "services/updater_folder_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <random>
#include <thread>

#include "base/folder_path.h"
#include "config/whole_file_writer_linux.h"

namespace caldera {
namespace {

// Counted over the whole walk, so links that point at each other end it: the 41st makes
// OpenOwnFolder return an invalid handle.
constexpr int kMaxLinksFollowed = 40;
constexpr int kMaxTreeDepth = 64;
constexpr int kPendingNameTries = 16;
constexpr auto kLockPollInterval = std::chrono::milliseconds(100);

bool TrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Nobody but a trusted owner can add, remove or rename entries: the folder is
// not writable by group or others, or it is sticky (then others can touch
// their own entries only).
bool TrustedFolder(const struct stat& st) {
  // A root-owned folder with mode 01777 passes through its sticky bit; the same folder with 0777
  // or 0775 does not.
  const bool othersMayWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return S_ISDIR(st.st_mode) && TrustedOwner(st.st_uid) && (!othersMayWrite || (st.st_mode & S_ISVTX) != 0);
}

// A file only this user can change.
bool OwnUnsharedFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::deque<std::string> SplitPath(const std::string& path) {
  const std::vector<std::string> parts = PathParts(path);
  return {parts.begin(), parts.end()};
}

// Opens a folder below dirFd (or dirFd's parent for "..") without following
// a link, and keeps it only when it is a trusted folder.
int OpenTrustedFolderAt(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !TrustedFolder(st)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadLinkAt(int dirFd, const std::string& name, std::string& target) {
  char buffer[4096];
  const ssize_t length = ::readlinkat(dirFd, name.c_str(), buffer, sizeof buffer);
  // readlinkat does not report truncation, so a completely filled buffer counts as failure. An
  // empty target is refused too, which lets OpenOwnFolder read target.front().
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(length));
  return true;
}

bool SetOwnerAccess(int dirFd, const char* name, const struct stat& st) {
  const mode_t wanted = S_ISDIR(st.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
  if ((st.st_mode & wanted) == wanted) return true;
  // Bits are only added: a 0444 file becomes 0644 and a 0500 folder 0700.
  const mode_t mode = (st.st_mode & 07777) | wanted;
  if (::fchmodat(dirFd, name, mode, AT_SYMLINK_NOFOLLOW) == 0) return true;
  // Without /proc the C library cannot change a mode without following; the
  // entry was seen not to be a link just before.
  return (errno == EOPNOTSUPP || errno == ENOSYS) && ::fchmodat(dirFd, name, mode, 0) == 0;
}

bool GrantAccessAt(int dirFd, const char* name, int depth) {
  struct stat st {};
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode)) return true;
  bool ok = SetOwnerAccess(dirFd, name, st);
  if (!S_ISDIR(st.st_mode)) return ok;
  // The named entry has depth 0. A folder at depth 64 still gets its own bits but is not listed,
  // which bounds the descriptors held open, one per level.
  if (depth >= kMaxTreeDepth) return false;
  const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string child = entry->d_name;
    if (child == "." || child == "..") continue;
    // The call stands before "&& ok" so that an earlier failure does not skip the remaining
    // entries.
    ok = GrantAccessAt(::dirfd(dir), child.c_str(), depth + 1) && ok;
  }
  ::closedir(dir);
  return ok;
}

std::string RandomPendingName() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  char name[40];
  std::snprintf(name, sizeof name, ".ksup-%016llx.part", static_cast<unsigned long long>(generator()));
  return name;
}

bool ReadUpTo(int fd, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
    // Exactly maxBytes passes, one byte more fails. On failure bytes keeps what was read, so
    // callers must go by the result.
    if (bytes.size() > maxBytes) return false;
  }
}

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FolderHandle OpenOwnFolder(const std::string& path) {
  if (path.empty() || path.front() != '/') return {};
  FolderHandle current(OpenTrustedFolderAt(AT_FDCWD, "/"));
  std::deque<std::string> pending = SplitPath(path);
  int links = 0;
  while (current.valid() && !pending.empty()) {
    const std::string part = pending.front();
    pending.pop_front();
    if (part == ".") continue;
    struct stat st {};
    if (part != ".." && ::fstatat(current.fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (part != ".." && S_ISLNK(st.st_mode)) {
      std::string target;
      if (!TrustedOwner(st.st_uid) || ++links > kMaxLinksFollowed || !ReadLinkAt(current.fd(), part, target)) return {};
      std::deque<std::string> targetParts = SplitPath(target);
      // The target's parts go ahead of what is left. If app in /opt/app/bin links to /srv/x,
      // pending goes from bin to srv, x, bin and the walk restarts at the root; a relative target
      // continues from the folder holding the link.
      pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
      if (target.front() == '/') current = FolderHandle(OpenTrustedFolderAt(AT_FDCWD, "/"));
      continue;
    }
    // The next folder is opened relative to the current one before the assignment closes the old
    // descriptor. A refused part gives an invalid handle and ends the loop.
    current = FolderHandle(OpenTrustedFolderAt(current.fd(), part.c_str()));
  }
  return current;
}

EntryKind EntryAt(const FolderHandle& folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // Only ENOENT counts as nothing; another error is kOther, so ProvideUpdater does not download
    // after a failed lookup.
    return errno == ENOENT ? EntryKind::kNothing : EntryKind::kOther;
  }
  return S_ISDIR(st.st_mode) ? EntryKind::kFolder : EntryKind::kOther;
}

bool GrantAccessTree(const FolderHandle& folder, const std::string& name) {
  return GrantAccessAt(folder.fd(), name.c_str(), 0);
}

bool MoveFolderAside(const FolderHandle& folder, const std::string& name, const std::string& backupName) {
  auto move = [&] {
    return ::renameat2(folder.fd(), name.c_str(), folder.fd(), backupName.c_str(), RENAME_NOREPLACE) == 0;
  };
  if (move()) return true;
  GrantAccessTree(folder, name);
  return move();
}

WriterLock::WriterLock(const FolderHandle& folder, std::chrono::milliseconds bound, const std::atomic<bool>& stop) {
  // flock belongs to the open file description, so a fresh open is needed: two workers in one
  // process then exclude each other too, which duplicates of one descriptor would not.
  const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!stop.load()) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kLockPollInterval);
  }
  ::close(fd);
}

WriterLock::~WriterLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

PendingFile::PendingFile(const FolderHandle& folder) : folderFd_(folder.fd()) {
  for (int i = 0; i < kPendingNameTries && fd_ < 0; ++i) {
    name_ = RandomPendingName();
    fd_ = ::openat(folderFd_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  // Without this, the destructor would unlink somebody else's file after the last try ended in a
  // name collision.
  if (fd_ < 0) name_.clear();
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!name_.empty()) ::unlinkat(folderFd_, name_.c_str(), 0);
}

bool PendingFile::ReadAll(std::string& bytes, size_t maxBytes) const {
  return ::lseek(fd_, 0, SEEK_SET) == 0 && ReadUpTo(fd_, maxBytes, bytes);
}

bool PendingFile::Commit(const std::string& name, unsigned mode) {
  // Mode and data are flushed before the rename, so a crash does not leave the final name on a
  // file with missing data.
  if (fd_ < 0 || ::fchmod(fd_, static_cast<mode_t>(mode)) != 0 || ::fsync(fd_) != 0) return false;
  if (::renameat(folderFd_, name_.c_str(), folderFd_, name.c_str()) != 0) return false;
  // Keeps the destructor from unlinking; after a failed step name_ stays set and the pending file
  // is removed.
  name_.clear();
  return true;
}

bool WriteFileInto(const FolderHandle& folder, const std::string& name, const std::string& bytes, unsigned mode) {
  WholeFileRules rules;
  rules.newFileMode = mode;
  rules.replaceSpecial = true;  // the updater's own files: whatever is there is replaced, never followed
  return ReplaceWholeFileAt(folder.fd(), name, bytes, rules) == 0;
}

bool ReadOwnFile(const FolderHandle& folder, const std::string& name, size_t maxBytes, std::string& bytes) {
  // Non-blocking, so a FIFO put there cannot hold the worker in open.
  const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The size test refuses a large file without reading it; ReadUpTo applies the limit again in
  // case the file grows meanwhile.
  const bool ok = ::fstat(fd, &st) == 0 && OwnUnsharedFile(st) && static_cast<size_t>(st.st_size) <= maxBytes &&
                  ReadUpTo(fd, maxBytes, bytes);
  ::close(fd);
  return ok;
}

}  // namespace caldera
