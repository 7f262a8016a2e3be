// Several processes of the user write the same settings or registry file at
// once (a second start, the autostart entry, a user's script): each update is
// a read-modify-write under the file's lock, so no change is lost and no
// writer removes another's temporary file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "config/config_files_linux.h"
#include "config/registry_key.h"
#include "config_test_support.h"

namespace caldera {
namespace {

using testing::StoreOnDisk;
using testing::TempFolder;

constexpr int kWritesPerProcess = 100;

// Runs each body in its own process, all released at the same moment; returns
// each process's exit code (-1 when it did not end normally).
std::vector<int> RunTogether(const std::vector<std::function<int()>>& bodies) {
  int gate[2];
  if (::pipe(gate) != 0) return {};
  std::vector<pid_t> children;
  for (const auto& body : bodies) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0) {
      }
      ::_exit(body());
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // end of file releases every child at once
  std::vector<int> results;
  for (const pid_t child : children) {
    int status = 0;
    const bool ended = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    results.push_back(ended ? WEXITSTATUS(status) : -1);
  }
  return results;
}

std::string ValueName(char writer, int i) { return std::string(1, writer) + std::to_string(i); }

TEST(ConcurrentWritersTest, TwoProcessesWritingTheRegistryFileLoseNoWriteAndNoValue) {
  TempFolder folder;
  const std::string path = folder.File("caldera/registry.ini");
  const LinuxConfigFiles files;
  ASSERT_TRUE(RegistryKey(files, path).OpenKey(kProgramRegistryKey, true));
  auto writer = [&](char name) {
    return [&, name] {
      RegistryKey key(files, path);
      if (!key.OpenKey(kProgramRegistryKey, false)) return 100;
      int failed = 0;
      for (int i = 0; i < kWritesPerProcess; ++i) failed += key.SetDwordValue(ValueName(name, i), i) ? 0 : 1;
      return failed;
    };
  };
  EXPECT_EQ(RunTogether({writer('a'), writer('b')}), (std::vector<int>{0, 0})) << "failed writes per process";
  RegistryKey key(files, path);
  ASSERT_TRUE(key.OpenKey(kProgramRegistryKey, false));
  int lost = 0;
  for (const char name : {'a', 'b'}) {
    for (int i = 0; i < kWritesPerProcess; ++i)
      lost += key.GetDwordValue(ValueName(name, i), 9999) == uint32_t(i) ? 0 : 1;
  }
  EXPECT_EQ(lost, 0);
}

TEST(ConcurrentWritersTest, TwoProcessesWritingTheSettingsFileLoseNoChange) {
  TempFolder folder;
  { StoreOnDisk create(folder); }
  auto writer = [&](char name) {
    return [&, name] {
      StoreOnDisk disk(folder);
      int failed = 0;
      for (int i = 0; i < kWritesPerProcess; ++i) {
        failed += disk.store.SetValue("Set", ValueName(name, i), "1") && disk.store.Save() ? 0 : 1;
      }
      return failed;
    };
  };
  EXPECT_EQ(RunTogether({writer('a'), writer('b')}), (std::vector<int>{0, 0})) << "failed writes per process";
  StoreOnDisk reread(folder);
  int lost = 0;
  for (const char name : {'a', 'b'}) {
    for (int i = 0; i < kWritesPerProcess; ++i)
      lost += reread.store.GetString("Set", ValueName(name, i)) == "1" ? 0 : 1;
  }
  EXPECT_EQ(lost, 0);
}

// A temporary file beside the settings file belongs to a write under way as
// long as its writer runs; only a finished writer's leftovers are removed.
TEST(ConcurrentWritersTest, ARunningWritersTemporaryFileStaysAndAnEndedOnesIsRemoved) {
  TempFolder folder;
  { StoreOnDisk create(folder); }
  const pid_t running = ::fork();
  if (running == 0) {
    ::pause();
    ::_exit(0);
  }
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string live = folder.File("config/caldera.xml.tmp-" + std::to_string(running) + "-a1b2c3");
  const std::string left = folder.File("config/caldera.xml.tmp-" + std::to_string(ended) + "-d4e5f6");
  testing::WriteText(live, "half");
  testing::WriteText(left, "half");
  { StoreOnDisk next(folder); }
  EXPECT_TRUE(testing::Exists(live));
  EXPECT_FALSE(testing::Exists(left));
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
}

}  // namespace
}  // namespace caldera
