/*
 * Replaces a file by filling a temporary one in the same folder and renaming it over the target.
 * ReplaceWholeFile splits the path and opens the folder; ReplaceWholeFileAt then works relative to
 * that descriptor, so each step acts on the same folder even if its path is renamed meanwhile. The
 * order is check the target, create, write, set the mode, flush, close, rename. Errors travel as
 * errno values, and a failure after creation removes the temporary file.
 */
#include "config/whole_file_writer_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace caldera {
namespace {

constexpr int kTemporaryNameTries = 16;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One generator per thread, so concurrent writers need no lock. The suffix only has to avoid
  // collisions; O_EXCL settles the ones that happen.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string suffix(kWholeFileTemporarySuffixLength, 'X');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

// What is at the target now: 0 when it may be replaced (then exists says
// whether old holds the status of a regular file there), otherwise the
// refusal.
int CheckTarget(int folderFd, const std::string& name, bool replaceSpecial, struct stat& old, bool& exists) {
  // The link itself is examined, not what it points to, so a link to a regular file still counts
  // as a link.
  exists = ::fstatat(folderFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists) return errno == ENOENT ? 0 : errno;
  if (S_ISREG(old.st_mode)) return 0;
  if (S_ISDIR(old.st_mode)) return EISDIR;
  exists = false;  // nothing of it is kept, not even its mode
  if (replaceSpecial) return 0;
  return S_ISLNK(old.st_mode) ? ELOOP : EINVAL;
}

int WriteAll(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // A write may take only part of the bytes; the loop goes on from where it stopped.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // Zero progress would otherwise repeat forever.
    if (written == 0) return EIO;
    done += static_cast<size_t>(written);
  }
  return 0;
}

int CreateTemporary(int folderFd, const std::string& name, unsigned mode, std::string& temporary) {
  const std::string prefix = name + kWholeFileTemporaryInfix + std::to_string(::getpid()) + "-";
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temporary = prefix + RandomSuffix();
    const int fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(mode));
    // Only a name already in use is worth another try; any other error goes straight back with
    // errno intact.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes, flushes and renames the temporary into place; errno-style result.
int FillAndRename(int folderFd, int fd, const std::string& temporary, const std::string& name, std::string_view bytes,
                  const struct stat* old) {
  int error = WriteAll(fd, bytes);
  // fchmod ignores the umask, so the old mode is carried over exactly, plus owner read and write:
  // 0444 becomes 0644. For a new file old is null and the mode from creation stays.
  if (error == 0 && old && ::fchmod(fd, (old->st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) error = errno;
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closes even after a failure, but an earlier error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) error = errno;
  return error;
}

}  // namespace

int ReplaceWholeFileAt(int folderFd, const std::string& name, std::string_view bytes, const WholeFileRules& rules) {
  if (bytes.size() > rules.maxBytes) return EFBIG;
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0) return errno;
  if (rules.ownFolderOnly && folder.st_uid != ::geteuid()) return EPERM;
  struct stat old {};
  bool exists = false;
  if (const int refusal = CheckTarget(folderFd, name, rules.replaceSpecial, old, exists); refusal != 0) {
    return refusal;
  }
  std::string temporary;
  const int fd = CreateTemporary(folderFd, name, rules.newFileMode, temporary);
  if (fd < 0) return errno;
  const int error = FillAndRename(folderFd, fd, temporary, name, bytes, exists ? &old : nullptr);
  if (error != 0) {
    ::unlinkat(folderFd, temporary.c_str(), 0);
    return error;
  }
  ::fsync(folderFd);
  return 0;
}

int ReplaceWholeFile(const std::string& path, std::string_view bytes, const WholeFileRules& rules) {
  const size_t slash = path.find_last_of('/');
  // "a.xml" gives the folder ".", "/a.xml" gives "/", and "conf/a.xml" gives "conf".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // A path ending in a slash leaves an empty name and is treated as a folder.
  if (name.empty() || name == "." || name == "..") return EISDIR;
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return errno;
  const int error = ReplaceWholeFileAt(folderFd, name, bytes, rules);
  ::close(folderFd);
  return error;
}

}  // namespace caldera
