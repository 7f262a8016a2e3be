#include "config/config_files_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace caldera {
namespace {

constexpr char kTemporaryInfix[] = ".tmp-";
constexpr size_t kTemporarySuffixLength = 6;  // the XXXXXX of mkostemp
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewFolderMode = 0755;
constexpr int kMaxCopyNames = 100;
constexpr size_t kMaxCopyBytes = size_t{64} << 20;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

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

// The permissions the new file gets: the old file's, with the owner's write bit
// restored (a read-only settings file is still updated).
mode_t ReplacementMode(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return kNewFileMode;
  return (old.st_mode & 07777) | S_IWUSR | S_IRUSR;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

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

FileContents LinuxConfigFiles::ReadFile(const std::string& path, size_t maxBytes) const {
  FileContents result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

namespace {

// A settings file that is a symbolic link is replaced where the link points,
// so the link itself survives the rename.
std::string ReplacementTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

}  // namespace

bool LinuxConfigFiles::WriteFileAtomic(const std::string& linkOrPath, const std::string& bytes) const {
  const std::string path = ReplacementTarget(linkOrPath);
  const std::string folder = FolderOf(path);
  if (!MakeFolders(folder)) return false;
  std::string temp = path + kTemporaryInfix + std::string(kTemporarySuffixLength, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0 && ::fchmod(fd, ReplacementMode(path)) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool LinuxConfigFiles::KeepCopy(const std::string& linkOrPath) const {
  const std::string path = ReplacementTarget(linkOrPath);  // the file a rewrite replaces
  for (int i = 0; i < kMaxCopyNames; ++i) {
    std::string name = path + ".broken";
    if (i > 0) name.append(".").append(std::to_string(i));
    if (PathExists(name)) continue;
    // A second link keeps the old contents once the rewrite renames a new file
    // over the path; copy only where the file system has no hard links.
    if (::link(path.c_str(), name.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    const FileContents original = ReadFile(path, kMaxCopyBytes);
    return original.status == FileReadStatus::kRead && WriteFileAtomic(name, original.bytes);
  }
  return false;
}

void LinuxConfigFiles::RemoveLeftoverTemporaries(const std::string& linkOrPath) const {
  const std::string path = ReplacementTarget(linkOrPath);
  const std::string folder = FolderOf(path);
  const std::string prefix = path.substr(path.find_last_of('/') + 1) + kTemporaryInfix;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kTemporarySuffixLength && name.compare(0, prefix.size(), prefix) == 0) {
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

}  // namespace caldera
