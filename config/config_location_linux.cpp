#include "config/config_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "config/config_files_linux.h"

namespace caldera {
namespace {

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string HomeFolder() {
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

// True when a file can be created in the folder: the only reliable test, since
// permission bits say nothing about read-only mounts or the superuser.
bool CanCreateFileIn(const std::string& folder) {
  if (!MakeFolders(folder)) return false;
  std::string probe = WithTrailingSlash(folder) + ".write-probe-XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/.config";
  return WithTrailingSlash(base) + "caldera";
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

std::string ChooseConfigFilePath(const std::string& programFolder) {
  if (!programFolder.empty() && !IsInstalledProgramFolder(programFolder)) {
    const std::string local = WithTrailingSlash(programFolder) + kProgramConfigRelativePath;
    const std::string localFolder = local.substr(0, local.find_last_of('/'));
    struct stat existing {};
    const bool folderExisted = ::stat(localFolder.c_str(), &existing) == 0;
    if (CanCreateFileIn(localFolder)) return local;
    if (!folderExisted) ::rmdir(localFolder.c_str());
  }
  return UserConfigFolder() + "/caldera.xml";
}

const IConfigFiles& SystemConfigFiles() {
  static const LinuxConfigFiles files;
  return files;
}

ConfigStore OpenProgramConfig(const std::string& programFolder, ShowMessageFn showMessage) {
  return ConfigStore(ChooseConfigFilePath(programFolder), kConfigRootName, SystemConfigFiles(),
                     std::move(showMessage));
}

std::string RegistryFilePath() { return UserConfigFolder() + "/registry.ini"; }

RegistryKey MakeRegistryKey() { return RegistryKey(SystemConfigFiles(), RegistryFilePath()); }

}  // namespace caldera
