/*
 * Gets the updater into the program folder when it is missing, then checks its signature and
 * starts it. RunUpdaterWorker hands over to EnsureUpdaterAndLaunch, which opens the folder,
 * provides the file under the writer lock, releases the lock, waits for the file and launches it.
 * The signature is checked on a download before it is put in place, and again on the file read at
 * launch, since that file may have been there already. The stop flag is passed down to the
 * requests and the waits.
 */
#include "services/updater_worker_linux.h"

#include <ctime>
#include <thread>

#include "base/folder_path.h"
#include "model/user_texts.h"
#include "services/http_fetch_linux.h"
#include "services/updater_addresses.h"
#include "services/updater_folder_linux.h"
#include "services/updater_launch_linux.h"
#include "services/upgrade_description.h"

namespace caldera {
namespace {

constexpr size_t kMaxSignatureFileBytes = 4096;
constexpr unsigned kUpdaterMode = 0755;
constexpr unsigned kSignatureMode = 0644;
constexpr auto kFilePollInterval = std::chrono::milliseconds(100);

FetchOptions SmallRequest(const UpdaterConfig& config, size_t maxBytes, const std::atomic<bool>& stop) {
  FetchOptions options;
  options.connectTimeout = config.limits.connectTimeout;
  options.totalTimeout = config.limits.descriptionTimeout;
  options.maxBytes = maxBytes;
  options.caFile = config.caFile;
  options.stop = &stop;
  return options;
}

FetchOptions UpdaterRequest(const UpdaterConfig& config, const std::atomic<bool>& stop) {
  // Keeps the connect timeout, CA file and stop flag; the 30 s total of small requests gives way
  // to 10 minutes by default.
  FetchOptions options = SmallRequest(config, config.limits.maxUpdaterBytes, stop);
  options.totalTimeout = config.limits.downloadTimeout;
  options.stallTime = config.limits.stallTime;
  return options;
}

// The provision step: a folder in the way is moved aside, a missing updater
// is fetched, an existing file is used unchanged.
void ProvideUpdater(const UpdaterConfig& config, const FolderHandle& folder, const std::atomic<bool>& stop) {
  EntryKind kind = EntryAt(folder, kUpdaterFileName);
  if (kind == EntryKind::kFolder) {
    const auto tick = static_cast<uint32_t>(FreshTickCount());
    MoveFolderAside(folder, kUpdaterFileName, UpdaterBackupName(kUpdaterFileName, std::time(nullptr), tick));
    // Looked up again, as the move may have failed; a folder still in place means no download.
    kind = EntryAt(folder, kUpdaterFileName);
  }
  if (kind == EntryKind::kNothing) DownloadUpdater(config, folder, stop);
}

bool WaitForEntry(const FolderHandle& folder, std::chrono::milliseconds bound, const std::atomic<bool>& stop) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The entry is looked for first, so a file already there counts even with stop set or a zero
  // bound.
  while (EntryAt(folder, kUpdaterFileName) == EntryKind::kNothing) {
    if (stop.load() || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kFilePollInterval);
  }
  return true;
}

UpdaterOutcome LaunchIfSigned(const UpdaterConfig& config, const FolderHandle& folder, const std::string& programFolder,
                              LaunchStep step) {
  std::string updater;
  if (!ReadOwnFile(folder, kUpdaterFileName, config.limits.maxUpdaterBytes, updater)) return UpdaterOutcome::kNoUpdater;
  std::string signature;
  if (!ReadOwnFile(folder, kUpdaterSignatureFileName, kMaxSignatureFileBytes, signature) ||
      !UpdaterSignatureValid(updater, signature, *config.publicKey)) {
    return UpdaterOutcome::kNotVerified;
  }
  // What runs is the copy that was checked, never the file again.
  StartVerifiedBytes(updater, programFolder + kUpdaterFileName, LaunchArguments(step));
  return UpdaterOutcome::kStarted;
}

}  // namespace

// Dereferences config.publicKey, so callers must have made sure it is set, as
// EnsureUpdaterAndLaunch does.
bool DownloadUpdater(const UpdaterConfig& config, const FolderHandle& folder, const std::atomic<bool>& stop) {
  const std::string description = FetchBodyPrefix(UpgradeDescriptionAddress(config.updateServer, FreshTickCount()),
                                                  SmallRequest(config, kUpgradeDescriptionMaxBytes, stop));
  const std::string fileName = FindInstallFileName(description);
  if (fileName.empty() || stop.load()) return false;
  std::string signature;
  // The small signature comes first, so the large transfer is not begun when the signature cannot
  // be fetched.
  if (!FetchWhole(UpdaterDownloadAddress(config.downloadServer, fileName + kSignatureSuffix, FreshTickCount()),
                  SmallRequest(config, kMaxSignatureFileBytes, stop), signature)) {
    return false;
  }
  PendingFile file(folder);
  if (!file.valid()) return false;
  if (!FetchToFile(UpdaterDownloadAddress(config.downloadServer, fileName, FreshTickCount()), file.fd(),
                   UpdaterRequest(config, stop))) {
    return false;
  }
  std::string updater;
  // Checks the bytes read back from the pending file, the same file Commit renames; on failure the
  // PendingFile destructor removes it.
  if (!file.ReadAll(updater, config.limits.maxUpdaterBytes) ||
      !UpdaterSignatureValid(updater, signature, *config.publicKey)) {
    return false;
  }
  // The signature goes first. If the run ends between the two steps, no updater is in place and
  // the next run downloads again; in the other order an updater without its signature would stay,
  // and ProvideUpdater would not replace it.
  return WriteFileInto(folder, kUpdaterSignatureFileName, signature, kSignatureMode) &&
         file.Commit(kUpdaterFileName, kUpdaterMode);
}

UpdaterOutcome EnsureUpdaterAndLaunch(const UpdaterConfig& config, const std::string& programFolder, LaunchStep step,
                                      const std::atomic<bool>& stop) {
  if (!config.publicKey) return UpdaterOutcome::kNotVerified;
  const FolderHandle folder = OpenOwnFolder(programFolder);
  if (!folder.valid()) return UpdaterOutcome::kUntrustedFolder;
  {
    // Held only while providing: a second worker that gets the lock later finds the file and skips
    // the download.
    const WriterLock lock(folder, config.limits.writerWait, stop);
    if (!lock.held()) return stop.load() ? UpdaterOutcome::kStopped : UpdaterOutcome::kWriterBusy;
    ProvideUpdater(config, folder, stop);
  }
  if (!WaitForEntry(folder, config.limits.fileWait, stop)) {
    return stop.load() ? UpdaterOutcome::kStopped : UpdaterOutcome::kNoUpdater;
  }
  // LaunchIfSigned appends the file name directly, so /opt/app has to become /opt/app/ first.
  return LaunchIfSigned(config, folder, WithTrailingSlash(programFolder), step);
}

UpdaterOutcome RunUpdaterWorker(const UpdaterConfig& config, const std::string& programFolder, LaunchStep step,
                                const std::atomic<bool>& stop, std::FILE* report) {
  if (!config.publicKey && report) {
    std::fputs(kUpdaterWithoutKeyText, report);
    std::fflush(report);
  }
  return EnsureUpdaterAndLaunch(config, programFolder, step, stop);
}

}  // namespace caldera
