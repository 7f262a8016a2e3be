#pragma once
// The update button's worker: makes sure the suite's updater is in the
// program folder (fetching it when it is missing), checks its signature and
// starts it for the chosen step.
#include <atomic>
#include <cstdio>
#include <string>

#include "services/launch_step.h"
#include "services/updater_config.h"
#include "services/updater_folder_linux.h"

namespace caldera {

inline constexpr char kUpdaterFileName[] = "ksup";
inline constexpr char kUpdaterSignatureFileName[] = "ksup.sig";

enum class UpdaterOutcome {
  kStarted,
  kNotVerified,      // no key, no signature, or one that does not match
  kNoUpdater,        // nothing could be fetched, or something that is not a file is in the way
  kUntrustedFolder,  // the program folder is not reachable along a trusted path
  kWriterBusy,       // another worker kept the folder's writer lock past the bound
  kStopped,
};

// The worker's whole run; ends early once stop is set.
UpdaterOutcome EnsureUpdaterAndLaunch(const UpdaterConfig& config, const std::string& programFolder, LaunchStep step,
                                      const std::atomic<bool>& stop);

// The worker as the update button runs it. A build without a key fetches
// and starts nothing, as above, and says so in one line on report (the
// program's stderr), so the silent button can be explained.
UpdaterOutcome RunUpdaterWorker(const UpdaterConfig& config, const std::string& programFolder, LaunchStep step,
                                const std::atomic<bool>& stop, std::FILE* report);

// Fetches the description, the updater's signature and the updater, and puts
// the pair in place when the signature holds. No file appears otherwise.
bool DownloadUpdater(const UpdaterConfig& config, const FolderHandle& folder, const std::atomic<bool>& stop);

}  // namespace caldera
