#include "app/single_instance_linux.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "tests/support/test_support.h"

namespace caldera {
namespace {

using caldera::testing::ServingThread;
using caldera::testing::TempDir;

class SingleInstanceTest : public ::testing::Test {
 protected:
  TempDir dir_;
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
  EXPECT_TRUE(ChannelAcceptsConnections(paths_.socketPath));
}

TEST_F(SingleInstanceTest, SecondStartActivatesTheFirst) {
  InstanceLock firstLock;
  ChannelServer firstServer;
  ASSERT_EQ(CheckSingleInstance(paths_, firstLock, firstServer), InstanceCheck::kFirst);
  std::atomic<int> activations{0};
  firstServer.SetHandler([&](const ChannelMessage& m) {
    if (m.number == UM_ACTIVATE_INSTANCE && m.wParam == 0 && m.lParam == 0) ++activations;
    return 0;
  });
  ServingThread serving(firstServer);

  // flock conflicts between two opens of the file, also within one process.
  InstanceLock secondLock;
  ChannelServer secondServer;
  EXPECT_EQ(CheckSingleInstance(paths_, secondLock, secondServer), InstanceCheck::kOtherActivated);
  EXPECT_EQ(activations.load(), 1);
  EXPECT_LT(secondServer.listenFd(), 0);
}

TEST_F(SingleInstanceTest, RunningInstanceWithoutChannelEndsSecondQuietly) {
  InstanceLock firstLock;
  ASSERT_EQ(firstLock.TryAcquire(paths_.lockPath), InstanceLock::Result::kAcquired);
  InstanceLock secondLock;
  ChannelServer secondServer;
  EXPECT_EQ(CheckSingleInstance(paths_, secondLock, secondServer), InstanceCheck::kOtherSilent);
  EXPECT_LT(secondServer.listenFd(), 0);
}

// A crashed run leaves its lock file and socket; neither blocks the next start.
TEST_F(SingleInstanceTest, LeftoversOfACrashedRunDoNotBlock) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    ChannelServer server;
    if (CheckSingleInstance(paths_, lock, server) != InstanceCheck::kFirst) _exit(1);
    kill(getpid(), SIGKILL);  // no destructor runs
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  struct stat info{};
  ASSERT_EQ(lstat(paths_.socketPath.c_str(), &info), 0) << "the dead run's socket file stays behind";
  ASSERT_EQ(lstat(paths_.lockPath.c_str(), &info), 0);

  InstanceLock lock;
  ChannelServer server;
  EXPECT_EQ(CheckSingleInstance(paths_, lock, server), InstanceCheck::kFirst);
  EXPECT_TRUE(ChannelAcceptsConnections(paths_.socketPath));
}

TEST_F(SingleInstanceTest, LockReleasedWhenHolderGoesAway) {
  {
    InstanceLock first;
    ASSERT_EQ(first.TryAcquire(paths_.lockPath), InstanceLock::Result::kAcquired);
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
  EXPECT_EQ(lock.TryAcquire(paths_.lockPath), InstanceLock::Result::kUnavailable);
  ChannelServer server;
  // Counts as the first instance, as a failed mutex creation does.
  InstanceLock other;
  EXPECT_EQ(CheckSingleInstance(paths_, other, server), InstanceCheck::kFirst);
}

TEST(InstanceFolder, UsesRuntimeDirWhenSet) {
  TempDir runtime;  // created 0700, as a login session's runtime folder is
  EXPECT_EQ(InstanceFolder(runtime.path().c_str()), runtime.path());
  EXPECT_EQ(InstanceFolder((runtime.path() + "/").c_str()), runtime.path());
}

// A runtime folder that cannot hold our lock, or where others could take it
// from us, would let every start count as the first.
TEST(InstanceFolder, FallsBackToPrivateFolder) {
  TempDir scratch;
  const std::string missing = scratch.File("gone");
  const std::string plainFile = scratch.File("file");
  std::ofstream(plainFile) << "x";
  const std::string shared = scratch.File("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir", missing.c_str(),
                               plainFile.c_str(), shared.c_str()}) {
    SCOPED_TRACE(unusable ? unusable : "(unset)");
    const std::string folder = InstanceFolder(unusable);
    ASSERT_EQ(folder, "/tmp/caldera-" + std::to_string(geteuid()));
    struct stat info{};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, geteuid());
  }
}

TEST(CurrentUserName, IsSafeAsAFileName) {
  const std::string name = CurrentUserName();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name, ".");
  EXPECT_NE(name, "..");
  EXPECT_EQ(name.find('/'), std::string::npos);
}

}  // namespace
}  // namespace caldera
