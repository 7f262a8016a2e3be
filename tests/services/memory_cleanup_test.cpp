// Memory cleanup: which mappings are paged out, the walk over real /proc
// with a child that holds 200 MB, the program's own memory, and the order
// of the steps off and on the UI thread (clipboard, memory figure).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "service_test_support.h"
#include "services/clipboard_qt.h"
#include "services/memory_cleaner.h"
#include "services/process_maps.h"
#include "services/process_pager_linux.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;

// Checks memory cleanup from the parsing of single maps lines up to the order of the cleaner's
// steps. The page-out tests fork a child with 200 MiB of private memory, run the walk over a small
// folder laid out like /proc, and compare the child's resident size before and after. The walk
// takes in the test process too, so tally.advised is 1 when the child is left alone and 2 when it
// is paged out. The MemoryCleaner tests put lambdas in place of the walk and the refresh, and the
// test thread plays the UI thread by running the posted jobs itself.
constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kChildBytes = 200 * kMiB;

struct MapsRow {
  const char* name;
  const char* line;
  bool pagedOut;
};

// GoogleTest finds this by its name and prints the row's name for a failing case instead of the
// bytes of the struct.
void PrintTo(const MapsRow& row, std::ostream* out) { *out << row.name; }

class ProcessMapsTest : public ::testing::TestWithParam<MapsRow> {};

// Each row is a single mapping, so the result holds one range or none.
TEST_P(ProcessMapsTest, OnlyPrivateWritableMappingsOutsideTheKernelsOwnAreTaken) {
  const auto ranges = PrivateWritableRanges(GetParam().line);
  EXPECT_EQ(ranges.size(), GetParam().pagedOut ? 1u : 0u);
}

// Vvar has the same rw-p as the heap, so its name alone keeps it out. SharedWritable fails on the
// s, ReadOnlyText and Vsyscall on the missing w. The last three rows give no usable range: one is
// cut short, one ends below its start, one is not hexadecimal. They must be skipped without an
// error.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProcessMapsTest,
    ::testing::Values(
        MapsRow{"Heap", "55d0c0a00000-55d0c0a21000 rw-p 00000000 00:00 0                          [heap]", true},
        MapsRow{"Anonymous", "7f1e2c000000-7f1e2c021000 rw-p 00000000 00:00 0 ", true},
        MapsRow{"PrivateFileData", "7f1e2d3f0000-7f1e2d3f2000 rw-p 001f0000 fe:01 1311  /usr/lib/libc.so.6", true},
        MapsRow{"PathWithSpaces", "7f00-8f00 rw-p 00000000 fe:01 77 /tmp/my file (deleted)", true},
        MapsRow{"ReadOnlyText", "7f1e2d200000-7f1e2d228000 r-xp 00000000 fe:01 1311 /usr/lib/libc.so.6", false},
        MapsRow{"SharedWritable", "7f1e2e000000-7f1e2e100000 rw-s 00000000 00:01 4 /dev/shm/x", false},
        MapsRow{"Vvar", "7ffd1a5f0000-7ffd1a5f4000 rw-p 00000000 00:00 0                          [vvar]", false},
        MapsRow{"Vsyscall", "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0   [vsyscall]", false},
        MapsRow{"Truncated", "7f1e2c000000-7f1e2c02", false},
        MapsRow{"EndBeforeStart", "7f1e2c021000-7f1e2c000000 rw-p 00000000 00:00 0", false},
        MapsRow{"NotHex", "zz-yy rw-p 00000000 00:00 0", false}),
    [](const ::testing::TestParamInfo<MapsRow>& info) { return std::string(info.param.name); });

TEST(ProcessMaps, ReadsEveryLineOfAWholeFile) {
  const std::string maps =
      "00400000-00452000 r-xp 00000000 08:02 173521 /usr/bin/dbus-daemon\n"
      "00651000-00652000 rw-p 00051000 08:02 173521 /usr/bin/dbus-daemon\n"
      "00e03000-00e24000 rw-p 00000000 00:00 0 [heap]";
  // The r-xp mapping is left out. The last line has no newline after it and must count all the
  // same.
  EXPECT_EQ(PrivateWritableRanges(maps), (std::vector<AddressRange>{{0x651000, 0x652000}, {0xe03000, 0xe24000}}));
}

// The kernel gives VmRSS in kB, hence the 1024; stoull skips the blanks after the six characters
// of the label and stops at the unit. A process that is gone, or has no such line, gives 0.
uint64_t RssBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// The first line of /proc/swaps is a header, so swap is in use only if a second line can be read.
bool SwapInUse() {
  std::ifstream swaps("/proc/swaps");
  std::string header, entry;
  std::getline(swaps, header);
  return bool(std::getline(swaps, entry));
}

// A child holding 200 MB of private memory it has touched page by page:
// either anonymous memory it wrote, or a private writable mapping of a file
// it read (clean pages that can go even without swap).
class MemoryHolder {
 public:
  // Returns only after the child has touched all its pages and sent a byte, so a size measured
  // afterwards is the full one. When a step fails before the fork, pid_ stays -1 and ok_ false,
  // which callers have to check.
  MemoryHolder(bool anonymous, const std::string& file) {
    int ready[2];
    if (pipe(ready) != 0) return;
    if (!anonymous) {
      const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ftruncate(fd, off_t(kChildBytes)) != 0) return;
      std::vector<char> block(kMiB, 'x');
      // Fills the whole length with data, so the pages the child reads come from written blocks
      // and not from a hole.
      for (size_t i = 0; i < kChildBytes / kMiB; ++i) {
        if (write(fd, block.data(), block.size()) != ssize_t(block.size())) return;
      }
      close(fd);
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      Hold(anonymous, file);
      (void)!write(ready[1], "r", 1);
      // Keeps the child and its memory in place until the destructor kills it.
      pause();
      _exit(0);
    }
    // While the parent held a write end of its own, a child that died early would leave the read
    // below waiting for ever. With it closed the read meets the end of the pipe and ok_ stays
    // false.
    close(ready[1]);
    char c = 0;
    ok_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  // The check on pid_ matters: kill with -1 would signal every process this user may signal.
  // Waiting for the child afterwards leaves no zombie behind.
  ~MemoryHolder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return ok_; }
  pid_t pid() const { return pid_; }

 private:
  static void Hold(bool anonymous, const std::string& file) {
    // Read-only is enough even for a writable mapping, because MAP_PRIVATE never writes back to
    // the file.
    const int fd = anonymous ? -1 : open(file.c_str(), O_RDONLY);
    const int flags = MAP_PRIVATE | (anonymous ? MAP_ANONYMOUS : 0);
    auto* p = static_cast<volatile char*>(mmap(nullptr, kChildBytes, PROT_READ | PROT_WRITE, flags, fd, 0));
    if (p == MAP_FAILED) _exit(1);
    unsigned sum = 0;
    // One access in every 4096 bytes brings each page into memory, and volatile keeps the compiler
    // from leaving the accesses out. The | 1 makes sure that what is written is never zero.
    for (size_t i = 0; i < kChildBytes; i += 4096) {
      if (anonymous) p[i] = char(i >> 12 | 1);
      else sum += unsigned(p[i]);
    }
    // Never true: sum is 0 for anonymous memory and 51,200 × 120 for the file filled with x.
    if (sum == 1) _exit(2);  // keeps the reads
  }

  pid_t pid_ = -1;
  bool ok_ = false;
};

// A /proc of a few chosen processes: links to their real folders, so the walk
// reads their real maps without paging out every other process on the
// machine, which would slow the tests running beside this one.
class ChosenProc {
 public:
  explicit ChosenProc(std::vector<pid_t> pids) {
    for (const pid_t pid : pids) {
      const std::string name = std::to_string(pid);
      std::filesystem::create_directory_symlink("/proc/" + name, dir_.File(name));
    }
    // The test process takes part in the walk even when its number is not in the list, so self has
    // to be there as well.
    std::filesystem::create_directory_symlink("/proc/self", dir_.File("self"));
  }
  const std::string& path() const { return dir_.path(); }

 private:
  testing::TempFolder dir_;
};

struct HolderRow {
  const char* name;
  bool anonymous;
};

void PrintTo(const HolderRow& row, std::ostream* out) { *out << row.name; }

class PageOutTest : public ::testing::TestWithParam<HolderRow> {};

TEST_P(PageOutTest, ChildHoldingTwoHundredMegabytesHasALowerRssAfterTheWalk) {
  if (GetParam().anonymous && !SwapInUse()) GTEST_SKIP() << "anonymous memory has nowhere to go without swap";
  testing::TempFolder dir;
  MemoryHolder holder(GetParam().anonymous, dir.File("held"));
  ASSERT_TRUE(holder.ok());
  const uint64_t before = RssBytes(holder.pid());
  // At least 180 MiB must be resident at first, or a lower figure afterwards would prove nothing.
  ASSERT_GT(before, kChildBytes * 9 / 10);
  std::atomic<bool> stop{false};
  // The temporary ChosenProc lives until the end of this statement, so its folder is there for the
  // whole walk.
  const PageOutTally tally = PageOutProcesses(ChosenProc({holder.pid()}).path(), stop);
  // Counts the processes found in the folder, here the child alone, while advised includes the
  // test process as well.
  EXPECT_EQ(tally.processes, 1);
  // This process is paged out too, though the chosen folder does not list it.
  if (tally.advised < 2) GTEST_SKIP() << "this user may not advise other processes (needs CAP_SYS_NICE)";
  const uint64_t after = RssBytes(holder.pid());
  // Asks for a drop of more than 100 MiB, not of all 200, since the kernel need not take every
  // page.
  EXPECT_LT(after, before - kChildBytes / 2) << "RSS " << before / kMiB << " MiB -> " << after / kMiB << " MiB";
}

INSTANTIATE_TEST_SUITE_P(Memory, PageOutTest,
                         ::testing::Values(HolderRow{"FileBackedPrivate", false}, HolderRow{"Anonymous", true}),
                         [](const ::testing::TestParamInfo<HolderRow>& info) { return std::string(info.param.name); });

// A /proc of one real process whose status claims the given user ids; its
// maps are the process's real ones.
class ProcWithStatus {
 public:
  // Only the status is made up, so a test can give the child any owner without the right to change
  // users. Empty uids leave a Uid line with no numbers in it, which NoUidLine uses.
  ProcWithStatus(pid_t pid, const std::string& uids) {
    const std::string folder = dir_.File(std::to_string(pid));
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/proc/" + std::to_string(pid) + "/maps", folder + "/maps");
    std::ofstream(folder + "/status") << "Name:\tholder\nUmask:\t0022\nUid:\t" << uids << "\nGid:\t0\t0\t0\t0\n";
    std::filesystem::create_directory_symlink("/proc/self", dir_.File("self"));
  }
  const std::string& path() const { return dir_.path(); }

 private:
  testing::TempFolder dir_;
};

struct OwnerRow {
  const char* name;
  // A function and not a string, so the user id is asked for when the test runs and not when the
  // table is built.
  std::function<std::string()> uids;
  bool pagedOut;
};
void PrintTo(const OwnerRow& row, std::ostream* out) { *out << row.name; }

// The order and the tabs are those of the Uid line in /proc: real, effective, saved, file system.
std::string Uids(uid_t real, uid_t effective, uid_t saved, uid_t fs) {
  return std::to_string(real) + "\t" + std::to_string(effective) + "\t" + std::to_string(saved) + "\t" +
         std::to_string(fs);
}

class PageOutOwnerTest : public ::testing::TestWithParam<OwnerRow> {};

TEST_P(PageOutOwnerTest, OnlyProcessesOfThisUserArePagedOut) {
  testing::TempFolder dir;
  // File pages, so that the result does not depend on swap.
  MemoryHolder holder(false, dir.File("held"));
  ASSERT_TRUE(holder.ok());
  const uint64_t before = RssBytes(holder.pid());
  ASSERT_GT(before, kChildBytes * 9 / 10);
  std::atomic<bool> stop{false};

  const PageOutTally tally = PageOutProcesses(ProcWithStatus(holder.pid(), GetParam().uids()).path(), stop);

  const uint64_t after = RssBytes(holder.pid());
  if (GetParam().pagedOut) {
    if (tally.advised < 2) GTEST_SKIP() << "this user may not advise other processes (needs CAP_SYS_NICE)";
    EXPECT_LT(after, before - kChildBytes / 2);
  } else {
    EXPECT_EQ(tally.advised, 1) << "this process only";
    // Allows 20 MiB of drift, far less than a page-out of the child would take away.
    EXPECT_GT(after, before - kChildBytes / 10) << "RSS " << before / kMiB << " MiB -> " << after / kMiB << " MiB";
  }
}

const uid_t kOther = 65534;

// In SavedIdOfAnother a single foreign id among the four is enough for the process to be left
// alone, and in SetUidToAnother the matching real id does not save it. Without readable ids the
// process is left alone as well.
INSTANTIATE_TEST_SUITE_P(
    Owners, PageOutOwnerTest,
    ::testing::Values(OwnerRow{"ThisUser", [] { return Uids(getuid(), getuid(), getuid(), getuid()); }, true},
                      OwnerRow{"AnotherUser", [] { return Uids(kOther, kOther, kOther, kOther); }, false},
                      OwnerRow{"SetUidToAnother", [] { return Uids(getuid(), kOther, kOther, kOther); }, false},
                      OwnerRow{"SavedIdOfAnother", [] { return Uids(getuid(), getuid(), kOther, getuid()); }, false},
                      OwnerRow{"NoUidLine", [] { return std::string(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own process needs no privilege: a private mapping of a file
// it has read leaves its RSS after the walk.
TEST(PageOut, OwnProcessIsAlwaysPagedOut) {
  testing::TempFolder dir;
  const std::string file = dir.File("own");
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(kMiB, 'y');
    for (int i = 0; i < 64; ++i) out << block;
  }
  const int fd = open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto* p = static_cast<volatile char*>(mmap(nullptr, 64 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  ASSERT_NE(p, MAP_FAILED);
  unsigned sum = 0;
  for (size_t i = 0; i < 64 * kMiB; i += 4096) sum += unsigned(p[i]);
  const uint64_t before = RssBytes(getpid());
  std::atomic<bool> stop{false};
  // With no process listed the folder holds self alone, so the drop measured below is that of this
  // process.
  PageOutProcesses(ChosenProc({}).path(), stop);
  const uint64_t after = RssBytes(getpid());
  // At least 32 of the 64 MiB must go. Adding to after, where a subtraction from before could wrap
  // below zero, keeps the unsigned comparison right.
  EXPECT_LT(after + 32 * kMiB, before) << "RSS " << before / kMiB << " MiB -> " << after / kMiB << " MiB";
  EXPECT_EQ(p[4096], 'y');  // the data is still there, read back from the file
  EXPECT_GE(sum, 1u);
  munmap(const_cast<char*>(p), 64 * kMiB);
}

TEST(PageOut, StopsAtTheNextProcessWhenAsked) {
  // Already set when the walk begins. The parent is a real process that would otherwise be
  // counted, so 0 shows that the flag is looked at before a process is taken.
  std::atomic<bool> stop{true};
  EXPECT_EQ(PageOutProcesses(ChosenProc({getppid()}).path(), stop).processes, 0);
}

TEST(PageOut, MissingProcFolderAndVanishedProcessesAreSkipped) {
  std::atomic<bool> stop{false};
  testing::TempFolder empty;
  const PageOutTally tally = PageOutProcesses(empty.path() + "/none", stop);
  EXPECT_EQ(tally.processes, 0);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  // Reaping the child is what removes its folder from /proc; as a zombie it would still have one.
  waitpid(gone, nullptr, 0);
  uint64_t bytes = 0;
  EXPECT_FALSE(PageOutProcess("/proc", gone, bytes));
  EXPECT_EQ(bytes, 0u);
}

// The UI thread of these tests: posted jobs wait here until Run.
class PostedJobs {
 public:
  void Post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  // Takes the waiting jobs out under the lock and runs them after letting it go, so a job may post
  // another without a deadlock. Returns after the first batch that held anything, and false if
  // none came within the limit. Jobs run on the caller's thread, which thereby acts as the UI
  // thread.
  bool RunWhenPosted(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      std::vector<std::function<void()>> jobs;
      {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
      }
      for (auto& job : jobs) job();
      if (!jobs.empty()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> jobs_;
};

// The lambdas of the cleaner hold this, so the fixture must outlive it: tests declare it first.
// The walk's thread writes walkThread, hence the mutex, while steps has none because the clipboard
// and refresh steps run in jobs on the test thread.
struct CleanerFixture {
  Settings settings;
  PostedJobs ui;
  std::vector<std::string> steps;
  std::mutex walkMutex;
  std::thread::id walkThread;
  // While true, the walk goes on until it is told to stop, so a test can act in the middle of one.
  std::atomic<bool> holdWalk{false};

  // Without an argument the clipboard step is merely noted in steps; ClipboardTest passes the real
  // one.
  MemoryCleaner Make(std::function<void()> clearClipboard = {}) {
    return MemoryCleaner(
        settings,
        {
            .pageOut =
                [this](const std::atomic<bool>& stop) {
                  {
                    std::lock_guard lock(walkMutex);
                    walkThread = std::this_thread::get_id();
                  }
                  while (holdWalk && !stop) std::this_thread::sleep_for(1ms);
                },
            .postToUi = [this](std::function<void()> job) { ui.Post(std::move(job)); },
            .clearClipboard = clearClipboard ? clearClipboard : [this] { steps.push_back("clear clipboard"); },
            .refreshMemory = [this] { steps.push_back("refresh memory"); },
        });
  }
};

TEST(MemoryCleaner, WalksOffTheUiThreadThenRefreshesTheMemoryFigureAtOnce) {
  CleanerFixture f;
  MemoryCleaner cleaner = f.Make();
  cleaner.CleanMemory();
  // Holds even if the walk, which does nothing here, has already ended: a run is over only once
  // its finishing job has run on the UI thread.
  EXPECT_TRUE(cleaner.running());
  ASSERT_TRUE(f.ui.RunWhenPosted(5s));
  EXPECT_FALSE(cleaner.running());
  EXPECT_EQ(f.steps, (std::vector<std::string>{"refresh memory"}));
  std::lock_guard lock(f.walkMutex);
  EXPECT_NE(f.walkThread, std::this_thread::get_id());
}

TEST(MemoryCleaner, EmptiesTheClipboardOnlyWithFreeClipboardAndBeforeTheRefresh) {
  CleanerFixture f;
  f.settings.freeClipboard = true;
  MemoryCleaner cleaner = f.Make();
  cleaner.CleanMemory();
  ASSERT_TRUE(f.ui.RunWhenPosted(5s));
  // Changed on the same cleaner, so the second run shows that the setting is read for each cleanup
  // and not kept from the start.
  f.settings.freeClipboard = false;
  cleaner.CleanMemory();
  ASSERT_TRUE(f.ui.RunWhenPosted(5s));
  EXPECT_EQ(f.steps, (std::vector<std::string>{"clear clipboard", "refresh memory", "refresh memory"}));
}

TEST(MemoryCleaner, RequestWhileAWalkRunsIsAnsweredByThatWalk) {
  CleanerFixture f;
  f.holdWalk = true;
  MemoryCleaner cleaner = f.Make();
  cleaner.CleanMemory();
  cleaner.CleanMemory();
  cleaner.CleanMemory();
  f.holdWalk = false;
  ASSERT_TRUE(f.ui.RunWhenPosted(5s));
  // The second and third requests must not have queued a walk of their own, so no further job may
  // turn up.
  EXPECT_FALSE(f.ui.RunWhenPosted(100ms));
  EXPECT_EQ(f.steps, (std::vector<std::string>{"refresh memory"}));
}

TEST(MemoryCleaner, EndingTheProgramStopsARunningWalkAndDropsItsFinish) {
  CleanerFixture f;
  f.holdWalk = true;
  {
    MemoryCleaner cleaner = f.Make();
    cleaner.CleanMemory();
  }  // would hang here if the walk were not told to stop
  // Runs a finishing job that may have been posted before the cleaner went. It must do nothing,
  // since the cleaner it belonged to is gone.
  f.ui.RunWhenPosted(100ms);
  EXPECT_TRUE(f.steps.empty());
}

// Returns all the command printed and drops its exit status. A command that could not be started
// gives an empty string, just like one that printed nothing.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The desktop's clipboard held by another program (xclip), emptied or kept.
class ClipboardTest : public ::testing::TestWithParam<bool> {};

TEST_P(ClipboardTest, CleanupEmptiesTheClipboardOnlyWithFreeClipboard) {
  if (testing::ServiceTestEnvironment::Get().x->display().empty() || !testing::ProgramInstalled("xclip")) {
    GTEST_SKIP() << "needs Xvfb and xclip";
  }
  // xclip stays in the background as the clipboard's owner until it loses it.
  ASSERT_EQ(std::system("printf 'keep me' | timeout 60 xclip -selection clipboard -loops 5 >/dev/null 2>&1 &"), 0);
  // The command above returns at once because it runs in the background, so the test polls until
  // xclip really holds the clipboard.
  ASSERT_TRUE(
      testing::SpinUntil([] { return RunCommand("xclip -selection clipboard -o 2>/dev/null") == "keep me"; }, 5s));
  CleanerFixture f;
  f.settings.freeClipboard = GetParam();
  MemoryCleaner cleaner = f.Make(EmptyClipboardQt);
  cleaner.CleanMemory();
  ASSERT_TRUE(f.ui.RunWhenPosted(30s));
  // Lets Qt deal with its pending clipboard events before another program asks for the contents.
  QCoreApplication::processEvents();
  const std::string after = RunCommand("timeout 5 xclip -selection clipboard -o 2>/dev/null");
  EXPECT_EQ(after, GetParam() ? "" : "keep me");
  // Takes the clipboard over with empty text, so an xclip still holding the old text loses it and
  // ends now and not at its 60 s limit.
  RunCommand("printf '' | timeout 5 xclip -selection clipboard -loops 1 >/dev/null 2>&1 &");
}

INSTANTIATE_TEST_SUITE_P(FreeClipboard, ClipboardTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace caldera
