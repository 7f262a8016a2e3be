#pragma once
// One running instance per user: a lock file held with flock for the life of
// the process, and beside it the socket on which the running instance takes
// its messages. Both are named from the user name + "_Kestrel_CalderaMonitor".
#include <chrono>
#include <string>
#include <vector>

#include "ipc/message_channel_linux.h"

namespace caldera {

inline constexpr const char* kInstanceNameSuffix = "_Kestrel_CalderaMonitor";
// The suite's main program names its socket the same way from "_Kestrel".
inline constexpr const char* kSuiteNameSuffix = "_Kestrel";

// The login name of the real user, reduced to characters that are safe in a
// file name; the uid in decimal when no name is known.
std::string CurrentUserName();

// Where this user's private folders are looked for. FromProcess reads the
// environment; tests point the members at folders of their own. Empty means
// unset.
struct InstanceEnvironment {
  std::string xdgRuntimeDir;
  std::string xdgCacheHome;
  std::string xdgConfigHome;
  std::string home;
  std::string sharedTmp = "/tmp";
  static InstanceEnvironment FromProcess();
};

// The folders that may hold the lock and the socket, best first:
//  - $XDG_RUNTIME_DIR, when it is an absolute path to a folder of this user
//    that no one else can write to;
//  - <sharedTmp>/caldera-<uid>;
//  - caldera-instance below the cache folder ($XDG_CACHE_HOME, or ~/.cache)
//    and below the config folder ($XDG_CONFIG_HOME, or ~/.config).
// The last three are listed only when they are real folders (no link) of
// this user that no one else can enter. Each ends without '/'. Empty when
// none is usable.
// The program itself creates the missing ones (0700, and their parents as
// the XDG folders are made); a client that looks for a running instance
// only looks, and leaves no folder behind.
enum class FolderSearch { kCreateMissing, kExistingOnly };
std::vector<std::string> InstanceFolders(const InstanceEnvironment& environment,
                                         FolderSearch search = FolderSearch::kCreateMissing);

struct InstancePaths {
  std::string lockPath;
  std::string socketPath;
};
InstancePaths InstancePathsFor(const std::string& folder, const std::string& userName, const char* suffix);

// The running instance's socket of the suite's main program for this user.
std::string SuiteSocketPath(const std::string& folder, const std::string& userName);

// The lock taken by the first instance; released by the kernel when the
// process ends, however it ends.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  enum class Result { kAcquired, kHeldByOther, kUnavailable };
  Result TryAcquire(const std::string& path);

 private:
  int fd_ = -1;
};

enum class InstanceCheck {
  kFirst,           // this process runs the program; its channel listens if it could bind
  kOtherActivated,  // another instance runs and has handled UM_ACTIVATE_INSTANCE
  kOtherSilent,     // another instance runs but did not answer; end quietly
  kNoLock,          // the lock file cannot be held here (a folder, a link, no access)
};

inline constexpr auto kActivationTimeout = std::chrono::seconds(5);

// Takes the lock or activates the instance that holds it. When this process
// is the first, server listens at paths.socketPath (a missing channel does not
// stop the program).
InstanceCheck CheckSingleInstance(const InstancePaths& paths, InstanceLock& lock, ChannelServer& server);

struct InstanceStart {
  InstanceCheck check = InstanceCheck::kNoLock;
  std::string folder;  // the folder whose lock decided; empty with kNoLock
};

// CheckSingleInstance in each folder in turn, until one holds a usable lock
// file. kNoLock when none does: the program must then not run, since every
// start would count as the first.
InstanceStart StartSingleInstance(const std::vector<std::string>& folders, const std::string& userName,
                                  InstanceLock& lock, ChannelServer& server);

}  // namespace caldera
