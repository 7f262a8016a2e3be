#include "app/single_instance_linux.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace caldera {
namespace {

bool IsFileNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Between taking the lock and binding the socket the first instance needs a
// moment; a second start waits this long for the socket to appear.
constexpr auto kConnectGrace = std::chrono::milliseconds(1000);
constexpr auto kConnectRetryPause = std::chrono::milliseconds(20);

bool PrivateFolderOfMine(const std::string& path) {
  struct stat info{};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The runtime folder must be a folder of this user that nobody else can write
// to: in any other, the lock file cannot be taken or can be taken from us, and
// every start would count as the first.
bool RuntimeFolderOfMine(const std::string& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string CurrentUserName() {
  const uid_t uid = getuid();
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  std::string name;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    name = found->pw_name;
  }
  for (char& c : name) {
    if (!IsFileNameChar(c)) c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = std::to_string(uid);
  return name;
}

std::string InstanceFolder(const char* xdgRuntimeDir) {
  if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') {
    std::string folder = xdgRuntimeDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (RuntimeFolderOfMine(folder)) return folder;
  }
  const std::string fallback = "/tmp/caldera-" + std::to_string(geteuid());
  if (mkdir(fallback.c_str(), S_IRWXU) != 0 && errno != EEXIST) return {};
  return PrivateFolderOfMine(fallback) ? fallback : std::string();
}

InstancePaths InstancePathsFor(const std::string& folder, const std::string& userName, const char* suffix) {
  const std::string base = folder + "/" + userName + suffix;
  return {base + ".lock", base + ".sock"};
}

std::string SuiteSocketPath(const std::string& folder, const std::string& userName) {
  return InstancePathsFor(folder, userName, kSuiteNameSuffix).socketPath;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::TryAcquire(const std::string& path) {
  if (fd_ >= 0) return Result::kAcquired;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd < 0) return Result::kUnavailable;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? Result::kHeldByOther : Result::kUnavailable;
  }
  fd_ = fd;
  return Result::kAcquired;
}

InstanceCheck CheckSingleInstance(const InstancePaths& paths, InstanceLock& lock, ChannelServer& server) {
  if (lock.TryAcquire(paths.lockPath) != InstanceLock::Result::kHeldByOther) {
    server.Listen(paths.socketPath);
    return InstanceCheck::kFirst;
  }
  const ChannelMessage activate{UM_ACTIVATE_INSTANCE, 0, 0, {}};
  const auto giveUp = std::chrono::steady_clock::now() + kConnectGrace;
  for (;;) {
    if (SendChannelMessage(paths.socketPath, activate, kActivationTimeout)) return InstanceCheck::kOtherActivated;
    if (std::chrono::steady_clock::now() >= giveUp) return InstanceCheck::kOtherSilent;
    std::this_thread::sleep_for(kConnectRetryPause);
  }
}

}  // namespace caldera
