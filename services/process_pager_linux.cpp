#include "services/process_pager_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

#include "services/process_maps.h"

namespace caldera {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ReadWhole(const std::string& path) {
  const Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (fd.get() < 0) return text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  return text;
}

bool ParsePid(std::string_view name, int& pid) {
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  return error == std::errc() && end == name.data() + name.size() && pid > 0;
}

std::vector<int> ListPids(const std::string& procRoot) {
  std::vector<int> pids;
  DIR* dir = opendir(procRoot.c_str());
  if (!dir) return pids;
  while (const dirent* entry = readdir(dir)) {
    int pid = 0;
    if (ParsePid(entry->d_name, pid)) pids.push_back(pid);
  }
  closedir(dir);
  return pids;
}

// Advises ranges[from...] in batches of at most IOV_MAX. A range the kernel
// refuses (a device mapping, say) ends its batch early: it is stepped over
// and the rest are sent again. A refusal of the first range of a batch for
// the whole process (no permission, process gone) ends the walk.
bool AdviseRanges(int pidfd, const std::vector<AddressRange>& ranges, uint64_t& bytes) {
  bool anyAccepted = false;
  size_t next = 0;
  while (next < ranges.size()) {
    std::vector<iovec> batch;
    for (size_t i = next; i < ranges.size() && batch.size() < IOV_MAX; ++i) {
      batch.push_back({reinterpret_cast<void*>(ranges[i].start), size_t(ranges[i].end - ranges[i].start)});
    }
    const long done = syscall(SYS_process_madvise, pidfd, batch.data(), batch.size(), MADV_PAGEOUT, 0u);
    if (done < 0) {
      if (errno == EPERM || errno == ESRCH || errno == ENOSYS || errno == EBADF) return anyAccepted;
      ++next;  // this range was refused on its own
      continue;
    }
    anyAccepted = true;
    bytes += uint64_t(done);
    uint64_t left = uint64_t(done);
    size_t i = 0;
    while (i < batch.size() && left >= batch[i].iov_len) left -= batch[i++].iov_len;
    next += i == batch.size() ? i : i + 1;  // step over the refused range
  }
  return anyAccepted;
}

// Whether every user id of the process (real, effective, saved, file
// system; the "Uid:" line of its status) is the user this program runs as.
// A process that cannot be read counts as another user's.
bool RunsAsThisUser(const std::string& status) {
  const size_t line = status.find("\nUid:");
  if (line == std::string::npos) return false;
  const std::string_view fields = std::string_view(status).substr(line + 5, status.find('\n', line + 1) - line - 5);
  const uid_t user = getuid();
  int seen = 0;
  for (size_t at = 0; at < fields.size();) {
    at = fields.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const size_t end = std::min(fields.find_first_of(" \t", at), fields.size());
    unsigned long id = 0;
    const auto [stop, error] = std::from_chars(fields.data() + at, fields.data() + end, id);
    if (error != std::errc() || stop != fields.data() + end || id != user) return false;
    ++seen;
    at = end;
  }
  return seen == 4;
}

bool PageOutSelf(const std::string& procRoot, uint64_t& bytes) {
  const std::vector<AddressRange> ranges = PrivateWritableRanges(ReadWhole(procRoot + "/self/maps"));
  bool any = false;
  for (const AddressRange& r : ranges) {
    if (madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_PAGEOUT) == 0) {
      bytes += r.end - r.start;
      any = true;
    }
  }
  return any;
}

}  // namespace

bool PageOutProcess(const std::string& procRoot, int pid, uint64_t& bytes) {
  if (pid == 0 || pid == getpid()) return PageOutSelf(procRoot, bytes);
  // The pidfd pins the process: if the id is reused after this, the advice
  // fails instead of reaching the newcomer.
  const Fd pidfd(int(syscall(SYS_pidfd_open, pid, 0u)));
  if (pidfd.get() < 0) return false;
  // Read after the pidfd is held: a reused id then fails the advice below.
  const std::string folder = procRoot + "/" + std::to_string(pid);
  if (!RunsAsThisUser(ReadWhole(folder + "/status"))) return false;
  const std::vector<AddressRange> ranges = PrivateWritableRanges(ReadWhole(folder + "/maps"));
  if (ranges.empty()) return false;
  return AdviseRanges(pidfd.get(), ranges, bytes);
}

PageOutTally PageOutProcesses(const std::string& procRoot, const std::atomic<bool>& stop) {
  PageOutTally tally;
  const int self = getpid();
  bool selfSeen = false;
  for (const int pid : ListPids(procRoot)) {
    if (stop.load(std::memory_order_relaxed)) return tally;
    ++tally.processes;
    selfSeen = selfSeen || pid == self;
    if (PageOutProcess(procRoot, pid, tally.bytes)) ++tally.advised;
  }
  // Under a /proc of another pid namespace the program may not be listed.
  if (!selfSeen && PageOutProcess(procRoot, 0, tally.bytes)) ++tally.advised;
  return tally;
}

}  // namespace caldera
