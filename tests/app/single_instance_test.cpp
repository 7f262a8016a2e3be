/*
 * Checks that one user runs one instance at a time: the first start takes a file lock and listens
 * on a socket, and a later start that finds the lock held sends an activation message there and
 * gives way. The early tests drive the lock and the channel directly in a temporary folder,
 * including crashed, hung and flooded first instances. Later ones cover the choice of folder,
 * first when a lock path is unusable, then when candidate folders are not private. One test runs
 * the built program itself. A first instance must be serving its socket before a second start can
 * be answered.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/single_instance_linux.h"
#include "ipc/channel_client_linux.h"
#include "ipc/message_channel_qt.h"
#include "model/user_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::ConnectionFlood;
using caldera::testing::FullBacklogListener;
using caldera::testing::RunBounded;
using caldera::testing::RunEventsUntil;
using caldera::testing::ServingThread;
using caldera::testing::TempFolder;

class SingleInstanceTest : public ::testing::Test {
 protected:
  TempFolder dir_;
  // Must stay below dir_: members are initialized in declaration order, and the paths are built
  // from the folder's path.
  InstancePaths paths_ = InstancePathsFor(dir_.path(), "alice", kInstanceNameSuffix);
};

TEST_F(SingleInstanceTest, PathsAreNamedFromUserAndSuffix) {
  EXPECT_EQ(paths_.lockPath, dir_.path() + "/alice_Kestrel_CalderaMonitor.lock");
  EXPECT_EQ(paths_.socketPath, dir_.path() + "/alice_Kestrel_CalderaMonitor.sock");
  EXPECT_EQ(SuiteSocketPath(dir_.path(), "alice"), dir_.path() + "/alice_Kestrel.sock");
}

TEST_F(SingleInstanceTest, FirstTakesLockAndListens) {
  InstanceLock lock;
  ChannelServer server;
  EXPECT_EQ(CheckSingleInstance(paths_, lock, server), InstanceCheck::kFirst);
  EXPECT_GE(server.listenFd(), 0);
  // No thread accepts here. A connection to a listening Unix socket completes once it is queued in
  // the backlog, so listening is enough.
  EXPECT_TRUE(ChannelAcceptsConnections(paths_.socketPath));
}

TEST_F(SingleInstanceTest, SecondStartActivatesTheFirst) {
  InstanceLock firstLock;
  ChannelServer firstServer;
  ASSERT_EQ(CheckSingleInstance(paths_, firstLock, firstServer), InstanceCheck::kFirst);
  // Atomic because the handler runs on the serving thread while the test thread reads the count.
  std::atomic<int> activations{0};
  firstServer.SetHandler([&](const ChannelMessage& m) {
    if (m.number == UM_ACTIVATE_INSTANCE && m.wParam == 0 && m.lParam == 0) ++activations;
    return 0;
  });
  // Starts after the handler is set and before the second check, which needs an answer to report
  // kOtherActivated. Being declared last, it is also destroyed before the server and the counter
  // it uses.
  ServingThread serving(firstServer);

  // flock conflicts between two opens of the file, also within one process.
  InstanceLock secondLock;
  ChannelServer secondServer;
  EXPECT_EQ(CheckSingleInstance(paths_, secondLock, secondServer), InstanceCheck::kOtherActivated);
  EXPECT_EQ(activations.load(), 1);
  // A start that gives way must not open a listener of its own, or it would compete for the first
  // instance's socket path.
  EXPECT_LT(secondServer.listenFd(), 0);
}

TEST_F(SingleInstanceTest, RunningInstanceWithoutChannelEndsSecondQuietly) {
  InstanceLock firstLock;
  // Only the lock is taken, so no socket exists to connect to. The held lock alone must stop the
  // second start from becoming the first.
  ASSERT_EQ(firstLock.TryAcquire(paths_.lockPath), InstanceLock::Result::kAcquired);
  InstanceLock secondLock;
  ChannelServer secondServer;
  EXPECT_EQ(CheckSingleInstance(paths_, secondLock, secondServer), InstanceCheck::kOtherSilent);
  EXPECT_LT(secondServer.listenFd(), 0);
}

// A crashed run leaves its lock file and socket; neither blocks the next start.
TEST_F(SingleInstanceTest, LeftoversOfACrashedRunDoNotBlock) {
  // A separate process is needed, because the test has to survive the kill and then look at what
  // the dead run left.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    ChannelServer server;
    // _exit skips the destructors and the exit handlers copied by fork, so the child does not
    // remove the parent's temporary folder. Exit code 1 then fails the WIFSIGNALED check in the
    // parent.
    if (CheckSingleInstance(paths_, lock, server) != InstanceCheck::kFirst) _exit(1);
    kill(getpid(), SIGKILL);  // no destructor runs
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  struct stat info {};
  // Both leftovers must really be there, otherwise the restart below would prove nothing.
  ASSERT_EQ(lstat(paths_.socketPath.c_str(), &info), 0) << "the dead run's socket file stays behind";
  ASSERT_EQ(lstat(paths_.lockPath.c_str(), &info), 0);

  InstanceLock lock;
  ChannelServer server;
  // The kernel drops a flock when the last descriptor for that open file closes, so the old lock
  // file is free again although it still exists. The stale socket file must give way to a new
  // listener.
  EXPECT_EQ(CheckSingleInstance(paths_, lock, server), InstanceCheck::kFirst);
  EXPECT_TRUE(ChannelAcceptsConnections(paths_.socketPath));
}

TEST_F(SingleInstanceTest, LockReleasedWhenHolderGoesAway) {
  {
    InstanceLock first;
    ASSERT_EQ(first.TryAcquire(paths_.lockPath), InstanceLock::Result::kAcquired);
    // Shares the scope of the first lock, so both are gone before the third attempt, and a failed
    // attempt must leave nothing held either.
    InstanceLock second;
    EXPECT_EQ(second.TryAcquire(paths_.lockPath), InstanceLock::Result::kHeldByOther);
  }
  InstanceLock third;
  EXPECT_EQ(third.TryAcquire(paths_.lockPath), InstanceLock::Result::kAcquired);
}

TEST_F(SingleInstanceTest, LockFileThatIsASymlinkIsNotFollowed) {
  const std::string target = dir_.File("elsewhere");
  std::ofstream(target) << "data";
  ASSERT_EQ(symlink(target.c_str(), paths_.lockPath.c_str()), 0);
  InstanceLock lock;
  // The result differs from kHeldByOther: nobody holds this lock, the path just cannot serve as
  // one. CheckSingleInstance turns that into kNoLock below and opens no listener.
  EXPECT_EQ(lock.TryAcquire(paths_.lockPath), InstanceLock::Result::kUnavailable);
  ChannelServer server;
  InstanceLock other;
  EXPECT_EQ(CheckSingleInstance(paths_, other, server), InstanceCheck::kNoLock);
  EXPECT_LT(server.listenFd(), 0);
  std::ifstream in(target);
  std::string content;
  in >> content;
  // Opening through the link with truncation, or writing to it, would have changed the target's
  // content.
  EXPECT_EQ(content, "data");
}

// A running instance whose socket is a listener that never accepts, with its
// backlog full: the second start gives up in bounded time instead of hanging.
TEST_F(SingleInstanceTest, HungInstanceDoesNotHangTheSecondStart) {
  InstanceLock firstLock;
  // Taken directly and not through CheckSingleInstance, which would have put a working server on
  // the socket path that the listener below needs.
  ASSERT_EQ(firstLock.TryAcquire(paths_.lockPath), InstanceLock::Result::kAcquired);
  FullBacklogListener hung(paths_.socketPath);
  InstanceLock secondLock;
  ChannelServer secondServer;
  const auto outcome =
      RunBounded([&] { return CheckSingleInstance(paths_, secondLock, secondServer); }, 30s, [&] { hung.Close(); });
  ASSERT_TRUE(outcome) << "the second start hung on the full backlog";
  EXPECT_EQ(*outcome, InstanceCheck::kOtherSilent);
}

// A real second start, while a program of the same user floods the first
// instance's socket with connections, as the program runs it on the Qt loop.
TEST_F(SingleInstanceTest, SecondStartIsAnsweredDuringAFlood) {
  // The notifier further down works through Qt events, so the application object has to exist
  // first.
  caldera::testing::CoreApp();
  InstanceLock firstLock;
  ChannelServer firstServer;
  ASSERT_EQ(CheckSingleInstance(paths_, firstLock, firstServer), InstanceCheck::kFirst);
  // A plain int is enough, unlike in the tests with a serving thread: the handler runs on this
  // thread, inside RunEventsUntil.
  int activations = 0;
  firstServer.SetHandler([&](const ChannelMessage& m) {
    if (m.number == UM_ACTIVATE_INSTANCE) ++activations;
    return 0;
  });
  ChannelNotifierQt notifier(firstServer);
  ConnectionFlood flood(paths_.socketPath);
  // Waits until 5000 connections have been made, so that the second start meets a flood in full
  // progress. Running events meanwhile lets the first instance keep accepting.
  ASSERT_TRUE(RunEventsUntil([&] { return flood.made() >= 5000; }, 60s)) << "the flood did not get going";

  std::atomic<bool> finished{false};
  // Starts as a value the test does not expect, so an outcome that was never written cannot pass.
  // This and the duration are plain variables because they are read only after join.
  InstanceCheck outcome = InstanceCheck::kFirst;
  std::chrono::milliseconds took{};
  // Needs its own thread: CheckSingleInstance blocks until it is answered, and the answer comes
  // from the event loop on the test thread.
  std::thread second([&] {
    InstanceLock secondLock;
    ChannelServer secondServer;
    const auto start = std::chrono::steady_clock::now();
    outcome = CheckSingleInstance(paths_, secondLock, secondServer);
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    finished = true;
  });
  RunEventsUntil([&] { return finished.load(); }, 60s);
  second.join();
  std::printf("second start answered in %lld ms during a flood of %zu connections\n",
              static_cast<long long>(took.count()), flood.made());
  EXPECT_EQ(outcome, InstanceCheck::kOtherActivated);
  EXPECT_EQ(activations, 1);
}

// Two folders to start in; the first one's lock path is planted with
// something that cannot hold a lock.
struct UnusableLock {
  const char* name;
  // Puts an obstacle at lockPath. The second path lies outside both start folders and serves as a
  // link target, which shows whether anything was written through the link.
  void (*plant)(const std::string& lockPath, const std::string& elsewhere);
};

void PrintTo(const UnusableLock& c, std::ostream* os) { *os << c.name; }

class UnusableLockTest : public ::testing::TestWithParam<UnusableLock> {
 protected:
  void SetUp() override {
    // The folders must exist before the obstacle is planted in the first one. The second stays
    // empty and usable.
    ASSERT_EQ(mkdir(first_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(second_.c_str(), 0700), 0);
    GetParam().plant(InstancePathsFor(first_, "alice", kInstanceNameSuffix).lockPath, dir_.File("elsewhere"));
  }

  TempFolder dir_;
  std::string first_ = dir_.File("first");
  std::string second_ = dir_.File("second");
};

// Two starts that meet the same unusable lock must still see each other: the
// next private folder holds the lock for both.
TEST_P(UnusableLockTest, StartMovesToTheNextFolder) {
  InstanceLock firstLock;
  ChannelServer firstServer;
  const InstanceStart first = StartSingleInstance({first_, second_}, "alice", firstLock, firstServer);
  EXPECT_EQ(first.check, InstanceCheck::kFirst);
  // The reported folder is the one whose lock was taken, not the one tried first.
  EXPECT_EQ(first.folder, second_);
  std::atomic<int> activations{0};
  firstServer.SetHandler([&](const ChannelMessage& m) {
    if (m.number == UM_ACTIVATE_INSTANCE) ++activations;
    return 0;
  });
  ServingThread serving(firstServer);

  InstanceLock secondLock;
  ChannelServer secondServer;
  // Given the same folders in the same order, the second start skips the same obstacle and so
  // arrives at the same lock.
  const InstanceStart second = StartSingleInstance({first_, second_}, "alice", secondLock, secondServer);
  EXPECT_EQ(second.check, InstanceCheck::kOtherActivated);
  EXPECT_EQ(second.folder, second_);
  EXPECT_EQ(activations.load(), 1);
  const std::string elsewhere = dir_.File("elsewhere");
  // With the link to a file, the target must keep the 4 bytes of "data". With the dangling link
  // the target should not exist at all, and an empty file created through it would fail with size
  // 0. The other obstacles never use this path.
  if (std::filesystem::exists(elsewhere)) {
    EXPECT_EQ(std::filesystem::file_size(elsewhere), 4u) << "written through";
  }
}

TEST_P(UnusableLockTest, NoOtherFolderMeansNoStart) {
  InstanceLock lock;
  ChannelServer server;
  const InstanceStart start = StartSingleInstance({first_}, "alice", lock, server);
  EXPECT_EQ(start.check, InstanceCheck::kNoLock);
  // An empty folder name goes with kNoLock, so a caller cannot mistake the refused folder for a
  // chosen one.
  EXPECT_TRUE(start.folder.empty());
  EXPECT_LT(server.listenFd(), 0);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in the row.
// The FIFO matters because an ordinary one-way open of it can block until the other end is opened.
INSTANTIATE_TEST_SUITE_P(
    Plants, UnusableLockTest,
    ::testing::Values(
        UnusableLock{"Folder", [](const std::string& lock, const std::string&) { mkdir(lock.c_str(), 0700); }},
        UnusableLock{"LinkToAFile",
                     [](const std::string& lock, const std::string& elsewhere) {
                       std::ofstream(elsewhere) << "data";
                       ASSERT_EQ(symlink(elsewhere.c_str(), lock.c_str()), 0);
                     }},
        UnusableLock{"DanglingLink",
                     [](const std::string& lock, const std::string& elsewhere) {
                       // The target is left uncreated, so an open that creates files through links
                       // would show up as a new file there.
                       ASSERT_EQ(symlink(elsewhere.c_str(), lock.c_str()), 0);
                     }},
        UnusableLock{"Fifo", [](const std::string& lock, const std::string&) { mkfifo(lock.c_str(), 0600); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartSingleInstance, NoFolderMeansNoStart) {
  InstanceLock lock;
  ChannelServer server;
  EXPECT_EQ(StartSingleInstance({}, "alice", lock, server).check, InstanceCheck::kNoLock);
}

// A runtime folder, a shared temporary folder and a home of the test's own,
// so the search never touches the real ones.
struct World {
  // Leaves the cache and config homes unset, so the defaults below home apply until a case sets
  // them.
  World() {
    mkdir(runtime.c_str(), 0700);
    mkdir(tmp.c_str(), 0700);
    // mkdir applies the umask, which with 022 would leave 01755, so chmod sets the exact mode.
    chmod(tmp.c_str(), 01777);  // as /tmp is
    mkdir(home.c_str(), 0700);
    environment.xdgRuntimeDir = runtime;
    environment.home = home;
    environment.sharedTmp = tmp;
  }
  std::string Path(const std::string& name) const { return root.File(name); }
  // Carries the effective user id, since users share the temporary folder and each needs a
  // different name in it.
  std::string TmpFolder() const { return tmp + "/caldera-" + std::to_string(geteuid()); }
  std::string CacheFolder() const { return home + "/.cache/caldera-instance"; }
  std::string ConfigFolder() const { return home + "/.config/caldera-instance"; }
  // The shared folder as any local user could have prepared it first.
  void SpoilTmpFolder(mode_t mode) const {
    mkdir(TmpFolder().c_str(), 0700);
    chmod(TmpFolder().c_str(), mode);
  }

  // Declared first because the paths below are initialized from it.
  TempFolder root;
  std::string runtime = root.File("runtime");
  std::string tmp = root.File("tmp");
  std::string home = root.File("home");
  InstanceEnvironment environment;
};

struct FolderCase {
  const char* name;
  void (*arrange)(World&);
  // A function and not a fixed string, because the paths are known only once the World has made
  // its temporary folder.
  std::string (*expected)(const World&);  // the folder tried first; empty: none
  bool needsRoot = false;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class InstanceFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(InstanceFoldersTest, PrefersTheBestPrivateFolder) {
  const FolderCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  World world;
  c.arrange(world);
  const std::vector<std::string> folders = InstanceFolders(world.environment);
  const std::string expected = c.expected(world);
  if (expected.empty()) {
    // The message is evaluated only when the check fails, that is when the list has an entry, so
    // front() is never called on an empty list.
    EXPECT_TRUE(folders.empty()) << folders.front();
    return;
  }
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), expected);
  // The fallbacks after the first folder are checked too, since a start may move on to them when a
  // lock is unusable.
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    struct stat info {};
    // lstat does not follow links, so a symlink to a proper folder would fail the directory check.
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    if (folder != world.runtime) {
      // 077 selects the group and other bits: 0700 gives 0, while 0755 gives 055 and fails.
      EXPECT_EQ(info.st_mode & 077, 0u);
    }
  }
}

std::string Runtime(const World& w) { return w.runtime; }
std::string Tmp(const World& w) { return w.TmpFolder(); }
std::string Cache(const World& w) { return w.CacheFolder(); }
std::string Config(const World& w) { return w.ConfigFolder(); }
std::string None(const World&) { return {}; }

void NoRuntime(World& w) { w.environment.xdgRuntimeDir.clear(); }
// Rules out the first two choices, so the cases built on it begin at the cache folder.
void NoRuntimeSharedTmp(World& w) {
  NoRuntime(w);
  w.SpoilTmpFolder(0777);
}

// The cases go down the order of preference: runtime folder, per-user folder in the shared
// temporary one, cache, config, then none. Each spoils the earlier choices in one way and names
// the next as expected. A runtime path with a trailing slash is expected back without it.
INSTANTIATE_TEST_SUITE_P(
    Environments, InstanceFoldersTest,
    ::testing::Values(FolderCase{"RuntimeDir", [](World&) {}, Runtime},
                      FolderCase{"RuntimeDirWithSlash", [](World& w) { w.environment.xdgRuntimeDir += "/"; }, Runtime},
                      FolderCase{"RuntimeUnset", NoRuntime, Tmp},
                      FolderCase{"RuntimeRelative", [](World& w) { w.environment.xdgRuntimeDir = "relative/dir"; },
                                 Tmp},
                      FolderCase{"RuntimeMissing", [](World& w) { w.environment.xdgRuntimeDir = w.Path("gone"); }, Tmp},
                      FolderCase{"RuntimeIsAFile",
                                 [](World& w) {
                                   w.environment.xdgRuntimeDir = w.Path("file");
                                   std::ofstream(w.environment.xdgRuntimeDir) << "x";
                                 },
                                 Tmp},
                      FolderCase{"RuntimeWritableByAll", [](World& w) { chmod(w.runtime.c_str(), 01777); }, Tmp},
                      FolderCase{"TmpFolderWritableByAll", NoRuntimeSharedTmp, Cache},
                      FolderCase{"TmpFolderReadableByOthers",
                                 [](World& w) {
                                   NoRuntime(w);
                                   // Nobody else can write to it, yet being readable by others is
                                   // already enough to rule it out.
                                   w.SpoilTmpFolder(0755);
                                 },
                                 Cache},
                      FolderCase{"TmpFolderIsALinkToMyOwnFolder",
                                 [](World& w) {
                                   NoRuntime(w);
                                   mkdir(w.Path("mine").c_str(), 0700);
                                   // The target is the user's own 0700 folder, so the link itself
                                   // is the only reason to refuse.
                                   ASSERT_EQ(symlink(w.Path("mine").c_str(), w.TmpFolder().c_str()), 0);
                                 },
                                 Cache},
                      FolderCase{"TmpFolderIsAFile",
                                 [](World& w) {
                                   NoRuntime(w);
                                   std::ofstream(w.TmpFolder()) << "x";
                                 },
                                 Cache},
                      FolderCase{"TmpFolderOfAnotherUser",
                                 [](World& w) {
                                   NoRuntime(w);
                                   w.SpoilTmpFolder(0700);
                                   // The mode stays at 0700, so only the owner is wrong. Giving a
                                   // folder away needs root, hence the true at the end of this
                                   // row.
                                   if (chown(w.TmpFolder().c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
                                 },
                                 Cache, true},
                      FolderCase{"CacheHomeSet",
                                 [](World& w) {
                                   NoRuntimeSharedTmp(w);
                                   // This folder does not exist yet, and the search is expected to
                                   // create it along with the subfolder.
                                   w.environment.xdgCacheHome = w.Path("cache");
                                 },
                                 [](const World& w) { return w.Path("cache") + "/caldera-instance"; }},
                      FolderCase{"CacheHomeRelative",
                                 [](World& w) {
                                   NoRuntimeSharedTmp(w);
                                   // A relative value is treated as unset, so the default below
                                   // home is expected and not a path that depends on the working
                                   // directory.
                                   w.environment.xdgCacheHome = "cache";
                                 },
                                 Cache},
                      FolderCase{"CacheWritableByAll",
                                 [](World& w) {
                                   NoRuntimeSharedTmp(w);
                                   mkdir((w.home + "/.cache").c_str(), 0700);
                                   // The subfolder could still be made private, but anyone able to
                                   // write to its parent could rename or replace it, so the whole
                                   // cache choice drops out.
                                   chmod((w.home + "/.cache").c_str(), 0777);
                                 },
                                 Config},
                      FolderCase{"ConfigHomeSet",
                                 [](World& w) {
                                   NoRuntimeSharedTmp(w);
                                   // Several levels are missing here, and the search is expected
                                   // to move on without creating them. The set value also replaces
                                   // the default cache below home, which would otherwise come
                                   // before config.
                                   w.environment.xdgCacheHome = w.Path("no/such/parent");
                                   w.environment.xdgConfigHome = w.Path("config");
                                 },
                                 [](const World& w) { return w.Path("config") + "/caldera-instance"; }},
                      FolderCase{"NothingPrivate",
                                 [](World& w) {
                                   NoRuntimeSharedTmp(w);
                                   // Without a home and with both XDG homes unset, no place is
                                   // left to try.
                                   w.environment.home.clear();
                                 },
                                 None}),
    [](const auto& info) { return std::string(info.param.name); });

// The program itself, where no private folder can hold the lock, says so and
// ends with an error instead of running unguarded. It runs in a mount
// namespace whose /tmp is a fresh tmpfs, so the shared folder can be spoiled
// there without touching the real /tmp. The program is opened before the
// mount and run through that descriptor, since it may itself live below /tmp.
TEST(InstanceProgram, RefusesToStartWithoutAPrivateFolder) {
  // Tries the namespace first, since some systems and containers forbid it; the test is then
  // skipped and not failed.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace to spoil /tmp in";
  // Each choice is closed off: the XDG variables are unset, the home does not exist and the
  // per-user folder gets mode 0777. mkdir -m sets that mode whatever the umask. If the program
  // kept running, timeout would end it after 20 seconds with status 124, not the expected 1.
  const std::string script =
      "exec 3<" CALDERA_BINARY
      " && mount -t tmpfs none /tmp && mkdir -m 0777 /tmp/caldera-$(id -u) && "
      "exec env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY "
      "HOME=/nonexistent/home timeout 20 /proc/self/fd/3 2>&1";
  // The single quotes keep the outer shell from expanding $(id -u). Inside the namespace the user
  // is mapped to root, so the folder becomes caldera-0, matching the id the program sees there.
  // The script itself must therefore contain no single quote.
  FILE* program = popen(("unshare -rm sh -c '" + script + "'").c_str(), "r");
  ASSERT_NE(program, nullptr);
  std::string output;
  char buffer[512];
  while (const std::size_t n = std::fread(buffer, 1, sizeof(buffer), program)) output.append(buffer, n);
  // Called after reading to the end of the output, so the program cannot block on a full pipe
  // while its exit is awaited.
  const int status = pclose(program);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Standard error is merged into the output, so one extra line from any source fails this exact
  // comparison.
  EXPECT_EQ(output, kNoInstanceFolderText);
}

// The name becomes part of the lock and socket file names, where a slash would move them into
// another folder.
TEST(CurrentUserName, IsSafeAsAFileName) {
  const std::string name = CurrentUserName();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name, ".");
  EXPECT_NE(name, "..");
  EXPECT_EQ(name.find('/'), std::string::npos);
}

}  // namespace
}  // namespace caldera
