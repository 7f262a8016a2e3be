/*
 * Makes a user's first start the running instance and lets later starts wake it. An exclusive
 * flock on a lock file decides who is first; the winner listens on a socket beside that file, and
 * a later start sends its activation message there. InstanceFolders yields the candidate folders
 * in order of preference, and StartSingleInstance moves on when a folder's lock file cannot be
 * used. Two starts meet only if they settle on the same folder and user name, so changing the
 * folder order or the file names separates them.
 */
#include "app/single_instance_linux.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "ipc/channel_client_linux.h"

namespace caldera {
namespace {

// An explicit ASCII list: the answer does not depend on the locale, and '/' cannot get into a file
// name.
bool IsFileNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// Between taking the lock and binding the socket the first instance needs a
// moment; a second start waits this long for the socket to appear.
constexpr auto kConnectGrace = std::chrono::milliseconds(1000);
// About 50 tries fit into the grace period, fewer when the sends themselves take time.
constexpr auto kConnectRetryPause = std::chrono::milliseconds(20);

// lstat looks at the entry itself, so a symbolic link is refused even when it leads to a folder of
// this user. Mode 0700 passes, 0750 does not.
bool PrivateFolderOfMine(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A folder of this user that nobody else can write to. It may be reached
// through a link: only the folder itself decides who can change its entries.
bool FolderOnlyIWrite(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  // Reading by others is allowed here, unlike in PrivateFolderOfMine: 0755 passes, 0775 does not.
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Turns "/a/b//" into "/a/b" but keeps a lone "/", which would otherwise become an empty path.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool MadeOrThere(const std::string& folder, FolderSearch search) {
  if (search == FolderSearch::kExistingOnly) return true;  // the checks after this one tell
  // EEXIST counts as success whatever bears the name, even a plain file; the callers' folder
  // checks sort that out. mkdir makes one level, so a missing parent is a failure.
  return mkdir(folder.c_str(), S_IRWXU) == 0 || errno == EEXIST;
}

// folder, made 0700 when missing (if asked to), when it is a private folder of mine.
std::optional<std::string> PrivateFolder(const std::string& folder, FolderSearch search) {
  if (!MadeOrThere(folder, search)) return std::nullopt;
  if (!PrivateFolderOfMine(folder)) return std::nullopt;
  return folder;
}

// <base>/caldera-instance, where base is the XDG folder when it is absolute,
// else the home-relative default. The base is made 0700 when missing, as the
// XDG folders are, and must be one only this user can change.
std::optional<std::string> PrivateFolderBelow(const std::string& xdgBase, const std::string& home,
                                              const char* homeRelative, FolderSearch search) {
  std::string base;
  // A relative value is passed over, since it would name different folders for starts with
  // different working directories.
  if (IsAbsolute(xdgBase)) {
    base = WithoutTrailingSlashes(xdgBase);
  } else if (IsAbsolute(home)) {
    base = WithoutTrailingSlashes(home) + "/" + homeRelative;
  } else {
    return std::nullopt;
  }
  if (!MadeOrThere(base, search) || !FolderOnlyIWrite(base)) return std::nullopt;
  return PrivateFolder(base + "/caldera-instance", search);
}

std::string HomeFromPasswd() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
  // pw_dir points into buffer, so the text is copied into the returned string before the buffer
  // goes.
  return found->pw_dir;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string CurrentUserName() {
  const uid_t uid = getuid();
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  std::string name;
  // A return of 0 with found still null means the user has no entry; name then stays empty and
  // becomes the user number below.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    name = found->pw_name;
  }
  // Works byte by byte: "ab c/d" becomes "ab_c_d", and a two-byte UTF-8 letter becomes two
  // underscores.
  for (char& c : name) {
    if (!IsFileNameChar(c)) c = '_';
  }
  // Both dot names pass the character filter, so they are caught here.
  if (name.empty() || name == "." || name == "..") name = std::to_string(uid);
  return name;
}

InstanceEnvironment InstanceEnvironment::FromProcess() {
  InstanceEnvironment environment;
  environment.xdgRuntimeDir = Variable("XDG_RUNTIME_DIR");
  environment.xdgCacheHome = Variable("XDG_CACHE_HOME");
  environment.xdgConfigHome = Variable("XDG_CONFIG_HOME");
  environment.home = Variable("HOME");
  if (!IsAbsolute(environment.home)) environment.home = HomeFromPasswd();
  return environment;
}

std::vector<std::string> InstanceFolders(const InstanceEnvironment& environment, FolderSearch search) {
  std::vector<std::string> folders;
  const auto add = [&folders](const std::optional<std::string>& folder) {
    // A repeated folder keeps its first place, for example when the cache and config variables
    // name the same base.
    if (folder && std::find(folders.begin(), folders.end(), *folder) == folders.end()) folders.push_back(*folder);
  };
  if (IsAbsolute(environment.xdgRuntimeDir)) {
    // The runtime folder is used directly and never made here; the other candidates are private
    // folders of their own.
    const std::string runtime = WithoutTrailingSlashes(environment.xdgRuntimeDir);
    if (FolderOnlyIWrite(runtime)) add(runtime);
  }
  if (IsAbsolute(environment.sharedTmp)) {
    // The user number keeps users apart in the shared folder. If the name already belongs to
    // someone else, PrivateFolder refuses it and the candidate drops out.
    add(PrivateFolder(WithoutTrailingSlashes(environment.sharedTmp) + "/caldera-" + std::to_string(geteuid()), search));
  }
  add(PrivateFolderBelow(environment.xdgCacheHome, environment.home, ".cache", search));
  add(PrivateFolderBelow(environment.xdgConfigHome, environment.home, ".config", search));
  return folders;
}

InstancePaths InstancePathsFor(const std::string& folder, const std::string& userName, const char* suffix) {
  const std::string base = folder + "/" + userName + suffix;
  return {base + ".lock", base + ".sock"};
}

std::string SuiteSocketPath(const std::string& folder, const std::string& userName) {
  return InstancePathsFor(folder, userName, kSuiteNameSuffix).socketPath;
}

InstanceLock::~InstanceLock() {
  // Closing the descriptor gives up the lock. The file stays behind, which is harmless to the next
  // start because the lock decides, not the file's presence.
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::TryAcquire(const std::string& path) {
  // Once a lock is held, a further call reports success without looking at path.
  if (fd_ >= 0) return Result::kAcquired;
  // O_NOFOLLOW refuses a link as the last path part, O_NONBLOCK keeps open from hanging on a
  // special file, and O_CLOEXEC keeps a program started with exec from inheriting the descriptor
  // and holding the lock on.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
  if (fd < 0) return Result::kUnavailable;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Result::kUnavailable;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    // Only EWOULDBLOCK shows that someone else holds the lock. Other errors, such as a file system
    // without lock support, count as unavailable and send StartSingleInstance to the next folder.
    return held ? Result::kHeldByOther : Result::kUnavailable;
  }
  fd_ = fd;
  return Result::kAcquired;
}

InstanceCheck CheckSingleInstance(const InstancePaths& paths, InstanceLock& lock, ChannelServer& server) {
  switch (lock.TryAcquire(paths.lockPath)) {
    // The lock comes before the socket, so of several simultaneous starts just the holder goes on
    // to listen at this path.
    case InstanceLock::Result::kAcquired: server.Listen(paths.socketPath); return InstanceCheck::kFirst;
    case InstanceLock::Result::kUnavailable: return InstanceCheck::kNoLock;
    case InstanceLock::Result::kHeldByOther: break;
  }
  const ChannelMessage activate{UM_ACTIVATE_INSTANCE, 0, 0, {}};
  const auto giveUp = std::chrono::steady_clock::now() + kConnectGrace;
  for (;;) {
    // Sending comes before the deadline test, so at least one attempt is made.
    if (SendChannelMessage(paths.socketPath, activate, kActivationTimeout)) return InstanceCheck::kOtherActivated;
    if (std::chrono::steady_clock::now() >= giveUp) return InstanceCheck::kOtherSilent;
    std::this_thread::sleep_for(kConnectRetryPause);
  }
}

InstanceStart StartSingleInstance(const std::vector<std::string>& folders, const std::string& userName,
                                  InstanceLock& lock, ChannelServer& server) {
  for (const std::string& folder : folders) {
    const InstanceCheck check =
        CheckSingleInstance(InstancePathsFor(folder, userName, kInstanceNameSuffix), lock, server);
    // kOtherSilent ends the search as well: another process holds this lock, and taking one in the
    // next folder would let a second instance run.
    if (check != InstanceCheck::kNoLock) return {check, folder};
  }
  // Reached when no folder offered a usable lock, or when the list was empty.
  return {};
}

}  // namespace caldera
