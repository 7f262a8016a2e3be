// Writes are atomic: a process killed in the middle of a write, or a write that
// runs out of space, leaves the old or the new file, never a truncated one.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "config/config_store.h"
#include "config/settings_xml.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::ReadText;
using testing::StoreOnDisk;
using testing::TempFolder;

// Each test writes a settings file in a temporary folder, forks a child that opens its own store
// on that folder and writes under a harsh condition, reaps it, and then examines the result from
// the parent. One child is killed at a varying moment, the other meets a file size limit. The two
// long values share no character, so a mixture of old and new text would equal neither.
const std::string kLongA(20000, 'a');
const std::string kLongB(20000, 'b');

// Looks only at direct entries, and matches ".tmp-" anywhere in the name. The folder must exist,
// as directory_iterator throws otherwise.
int CountTemporaryFiles(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
  }
  return count;
}

TEST(ConfigCrashTest, KillDuringWritesNeverLeavesATruncatedFile) {
  TempFolder folder;
  {
    StoreOnDisk disk(folder);
    // Gives the file a known value, so a child killed before its first write still leaves one of
    // the two texts.
    ASSERT_TRUE(disk.store.SetValue("Set", "Path", kLongA));
  }
  // The fixed seed repeats the same delays in each run: 2000 to 21999 microseconds.
  std::mt19937 random(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StoreOnDisk disk(folder);
      // Starts with kLongB because the file already holds kLongA. The loop has no exit, so only
      // the SIGKILL ends the child.
      for (bool useA = false;; useA = !useA) disk.store.SetValue("Set", "Path", useA ? kLongA : kLongB);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // Read before a new store opens the folder, so these are the bytes the kill left.
    const std::string bytes = ReadText(folder.File("config/caldera.xml"));
    ASSERT_TRUE(ParseSettingsXml(bytes)) << "round " << round << ": " << bytes.size() << " bytes";
    StoreOnDisk reread(folder);
    const std::string value = reread.store.GetString("Set", "Path");
    ASSERT_TRUE(value == kLongA || value == kLongB) << "round " << round;
    EXPECT_FALSE(testing::Exists(folder.File("config/caldera.xml.broken")));
    EXPECT_EQ(CountTemporaryFiles(folder.File("config")), 0) << "a new store removes what a crash left";
  }
}

TEST(ConfigCrashTest, FullDiskLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  std::string before;
  {
    StoreOnDisk disk(folder);
    ASSERT_TRUE(disk.store.SetValue("Set", "XPosition", "1"));
    before = ReadText(disk.path);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow past 4 KiB: the write of a larger document fails.
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    StoreOnDisk disk(folder);
    // 20000 characters exceed the 4096-byte limit. SetValue still returns true for the accepted
    // change, while Save reports the failed write.
    const bool attempted = disk.store.SetValue("Set", "Path", kLongA);
    const bool saved = disk.store.Save();
    const bool kept = disk.store.GetString("Set", "Path") == kLongA;
    ::_exit(attempted && !saved && kept ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(folder.File("config/caldera.xml")), before);
  EXPECT_EQ(CountTemporaryFiles(folder.File("config")), 0);
}

}  // namespace
}  // namespace caldera
