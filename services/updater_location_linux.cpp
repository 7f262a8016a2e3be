/*
 * Tests whether the effective user may create files beside the program, and otherwise builds and
 * creates a per-user data path.
 */
#include "services/updater_location_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/folder_path.h"
#include "config/config_location.h"

namespace caldera {
namespace {

// Creates each missing folder of the path, private to the user.
void MakePrivateFolders(const std::string& folder) {
  // Each prefix that ends before a slash is made in turn, so the path needs its trailing slash or
  // the last folder is left out. On existing folders mkdir merely fails.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  }
}

}  // namespace

std::string ChooseUpdaterFolder(const std::string& programFolder) {
  if (!programFolder.empty() && !IsInstalledProgramFolder(programFolder) &&
      ::faccessat(AT_FDCWD, programFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
    return WithTrailingSlash(programFolder);
  }
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : UserHomeFolder() + "/.local/share";
  const std::string folder = WithTrailingSlash(base) + "caldera/";
  MakePrivateFolders(folder);
  return folder;
}

}  // namespace caldera
