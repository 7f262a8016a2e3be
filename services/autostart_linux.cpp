/*
 * Switches the start at logon on and off by writing or deleting the autostart entry. The state is
 * not cached: IsRegistered reads the file on each call, and SetRegistered finishes with that same
 * check, so its result tells what the disk holds.
 */
#include "services/autostart_linux.h"

#include <unistd.h>

#include <cerrno>

#include "config/config_files_linux.h"
#include "services/autostart_entry.h"

namespace caldera {
namespace {

constexpr size_t kMaxEntryBytes = 64 * 1024;

}  // namespace

std::string AutostartEntryPath(const char* xdgConfigHome, const char* home) {
  std::string base;
  // A relative XDG_CONFIG_HOME is passed over like an unset one, as the XDG base directory rules
  // ask.
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/autostart/" + kAutostartFileName;
}

XdgAutostart::XdgAutostart(const IConfigFiles& files, std::string entryPath, std::string programPath,
                           std::function<void(bool)> storeChoice)
    : files_(files),
      entryPath_(std::move(entryPath)),
      programPath_(std::move(programPath)),
      storeChoice_(std::move(storeChoice)) {}

bool XdgAutostart::IsRegistered() {
  if (entryPath_.empty() || programPath_.empty()) return false;
  const FileContents entry = files_.ReadFile(entryPath_, kMaxEntryBytes);
  return entry.status == FileReadStatus::kRead && EntryStartsProgram(entry.bytes, programPath_);
}

bool XdgAutostart::SetRegistered(bool on) {
  // The choice is stored before the steps that can fail, so it is handed on even when the entry
  // cannot be changed.
  if (storeChoice_) storeChoice_(on);
  if (entryPath_.empty() || programPath_.empty()) return false;
  if (on) {
    // Only into a folder of the user's own that nobody else may write: the
    // entry decides what runs at the next logon.
    const std::string folder = entryPath_.substr(0, entryPath_.find_last_of('/'));
    if (!MakeFolders(folder) || !IsPrivateFolder(folder, ::geteuid())) return false;
    files_.WriteFileAtomic(entryPath_, FormatAutostartEntry(programPath_));
  } else if (unlink(entryPath_.c_str()) != 0 && errno != ENOENT) {
    // A file that is already missing (ENOENT) does not end here, because off is then reached.
    return false;
  }
  return IsRegistered() == on;
}

}  // namespace caldera
