#include "config/config_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/folder_path.h"
#include "config/config_files_linux.h"

namespace caldera {
namespace {

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// True when a file can be created in the folder: the only reliable test, since
// permission bits say nothing about read-only mounts or the superuser. An
// unnamed file leaves nothing behind, even when the program is killed.
bool CanCreateFileIn(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  std::string probe = WithTrailingSlash(folder) + ".write-probe-XXXXXX";
  fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// A config folder someone else made or may change could hold a link that turns
// our writes onto any file of the user's: used only when it is the user's own.
// A link to the folder counts only when the user made it in a folder of theirs.
bool IsOwnConfigFolder(const std::string& folder, uid_t user) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode) && (st.st_uid != user || !IsPrivateFolder(FolderOf(folder), user))) return false;
  return IsPrivateFolder(folder, user);
}

// A settings file of the user's that can be rewritten in place.
bool IsOwnRegularFile(const std::string& path, uid_t user) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user;
}

}  // namespace

std::string UserHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return "/tmp";
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : UserHomeFolder() + "/.config";
  return WithTrailingSlash(base) + "caldera";
}

std::string UserStateFolder() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : UserHomeFolder() + "/.local/state";
  return WithTrailingSlash(base) + "caldera";
}

std::string HistoryStorePath(const std::string& programFolder, const std::string& configFilePath) {
  const std::string local = WithTrailingSlash(programFolder) + kProgramConfigRelativePath;
  if (!programFolder.empty() && configFilePath == local) return FolderOf(local) + "/history.sqlite";
  return UserStateFolder() + "/history.sqlite";
}

bool IsInstalledProgramFolder(const std::string& programFolder) {
  std::string folder = WithTrailingSlash(programFolder);
  folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos || folder.substr(slash + 1) != "bin") return false;
  struct stat data {};
  const std::string dataFolder = folder.substr(0, slash) + "/share/caldera";
  return ::stat(dataFolder.c_str(), &data) == 0 && S_ISDIR(data.st_mode);
}

std::string ChooseConfigFilePath(const std::string& programFolder, uint32_t userId) {
  const uid_t user = static_cast<uid_t>(userId);
  if (!programFolder.empty() && !IsInstalledProgramFolder(programFolder)) {
    const std::string local = WithTrailingSlash(programFolder) + kProgramConfigRelativePath;
    const std::string localFolder = FolderOf(local);
    struct stat existing {};
    const bool folderExisted = ::lstat(localFolder.c_str(), &existing) == 0;
    if (!folderExisted) MakeFolders(localFolder);
    if (IsOwnConfigFolder(localFolder, user) && (CanCreateFileIn(localFolder) || IsOwnRegularFile(local, user))) {
      return local;
    }
    if (!folderExisted) ::rmdir(localFolder.c_str());
  }
  return UserConfigFolder() + "/caldera.xml";
}

std::string ChooseConfigFilePath(const std::string& programFolder) {
  return ChooseConfigFilePath(programFolder, static_cast<uint32_t>(::geteuid()));
}

const IConfigFiles& SystemConfigFiles() {
  static const LinuxConfigFiles files;
  return files;
}

ConfigStore OpenProgramConfig(const std::string& programFolder, ShowUserMessage showMessage) {
  return ConfigStore(ChooseConfigFilePath(programFolder), kConfigRootName, SystemConfigFiles(), std::move(showMessage));
}

std::string RegistryFilePath() { return UserConfigFolder() + "/registry.ini"; }

RegistryKey MakeRegistryKey() { return RegistryKey(SystemConfigFiles(), RegistryFilePath()); }

}  // namespace caldera
