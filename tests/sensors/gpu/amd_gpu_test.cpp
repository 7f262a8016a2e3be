/*
 * Points AmdGpuReader at recorded sysfs trees, or at writable copies of them, and checks which
 * temperature reaches the caller's variable. A case builds a reader on a root, normally calls
 * LoadAdl to find the adapters, and then reads through ReadOnce, which reveals whether the reader
 * wrote anything. Copies let a case change a sensor file or a card's sleep state before or between
 * reads. The last case runs loading, unloading and reading on two threads at once.
 */
#include "sensors/gpu/amd_gpu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gpu_fixture.h"

namespace caldera {
namespace {

// Put in the output before a read. It differs from every temperature the recorded cards give here,
// so finding it afterwards proves that nothing was written.
constexpr double kUnchanged = -7;

// ReadAdlTemperature is expected to return 1 even when there is nothing to read, so the result
// code cannot tell success from silence; only the output can.
double ReadOnce(AmdGpuReader& reader) {
  double celsius = kUnchanged;
  EXPECT_EQ(reader.ReadAdlTemperature(celsius), 1);
  return celsius;
}

TEST(AmdGpu, LastAdapterEdgeTemperatureWins) {
  AmdGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")));
  EXPECT_EQ(reader.LoadAdl(), 1);
  EXPECT_TRUE(reader.IsAdlLoaded());
  // The second card's edge sensor reads 57000 millidegrees; junction and mem are higher.
  EXPECT_DOUBLE_EQ(ReadOnce(reader), 57.0);
}

TEST(AmdGpu, NothingLoadedLeavesOutputUnchanged) {
  AmdGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")));
  EXPECT_EQ(ReadOnce(reader), kUnchanged);  // before LoadAdl
  reader.LoadAdl();
  reader.UnloadAdl();
  EXPECT_FALSE(reader.IsAdlLoaded());
  EXPECT_EQ(ReadOnce(reader), kUnchanged);
}

TEST(AmdGpu, MachinesWithoutAmdAdapterDoNotLoad) {
  for (const char* machine : {"hybrid_laptop", "nouveau_desktop"}) {
    AmdGpuReader reader(SystemRoot(test::FixtureTree(machine)));
    EXPECT_EQ(reader.LoadAdl(), 0) << machine;
    EXPECT_FALSE(reader.IsAdlLoaded());
    EXPECT_EQ(ReadOnce(reader), kUnchanged);
  }
  AmdGpuReader none(SystemRoot("/nonexistent-root"));
  // A root that does not exist is handled like a machine without an AMD card: the result is 0, not
  // an exception.
  EXPECT_EQ(none.LoadAdl(), 0);
}

TEST(AmdGpu, RadeonAdapterWithUnlabelledInputLoads) {
  test::FixtureCopy copy("amd_desktop");
  copy.Write("/sys/class/hwmon/hwmon1/name", "radeon");
  std::filesystem::remove(copy.root().Path("/sys/class/hwmon/hwmon1/temp1_label"));
  // The second card would win with its 57 degrees if it were awake, and would hide what the first
  // card, now unlabelled, gives.
  copy.SetRuntimeStatus("0000:0a:00.0", "suspended");
  AmdGpuReader reader(copy.root());
  EXPECT_EQ(reader.LoadAdl(), 1);
  EXPECT_DOUBLE_EQ(ReadOnce(reader), 49.0);  // temp1 of the radeon device
}

struct SleepCase {
  const char* first;
  const char* second;
  double expected;
};

void PrintTo(const SleepCase& c, std::ostream* out) { *out << c.first << "/" << c.second; }

class AmdSleepTest : public ::testing::TestWithParam<SleepCase> {};

// A suspended card is skipped without reading its inputs: were the second
// card read, its 57 degrees would win.
TEST_P(AmdSleepTest, SuspendedAdapterIsNotRead) {
  test::FixtureCopy copy("amd_desktop");
  copy.SetRuntimeStatus("0000:03:00.0", GetParam().first);
  copy.SetRuntimeStatus("0000:0a:00.0", GetParam().second);
  AmdGpuReader reader(copy.root());
  EXPECT_EQ(reader.LoadAdl(), 1);  // a sleeping adapter still counts as present
  EXPECT_EQ(ReadOnce(reader), GetParam().expected);
}

// The first card reads 49 and the second 57. A result of 49 therefore proves that the second was
// skipped, which covers "suspending" as well as "suspended". Where the second is active, 57 comes
// out whatever the first one does.
INSTANTIATE_TEST_SUITE_P(Cases, AmdSleepTest,
                         ::testing::Values(SleepCase{"active", "suspended", 49.0},
                                           SleepCase{"active", "suspending", 49.0},
                                           SleepCase{"suspended", "active", 57.0},
                                           SleepCase{"suspended", "suspended", kUnchanged},
                                           SleepCase{"resuming", "active", 57.0}));

TEST(AmdGpu, WakingAdapterIsReadAgain) {
  test::FixtureCopy copy("amd_desktop");
  copy.SetRuntimeStatus("0000:03:00.0", "suspended");
  copy.SetRuntimeStatus("0000:0a:00.0", "suspended");
  AmdGpuReader reader(copy.root());
  // Loaded only once, while both cards sleep: the later 57 shows that the sleep state is looked up
  // at each reading and not remembered from loading.
  reader.LoadAdl();
  EXPECT_EQ(ReadOnce(reader), kUnchanged);
  copy.SetRuntimeStatus("0000:0a:00.0", "active");
  EXPECT_DOUBLE_EQ(ReadOnce(reader), 57.0);
}

TEST(AmdGpu, UnreadableInputLeavesOutputUnchanged) {
  test::FixtureCopy copy("amd_desktop");
  copy.Write("/sys/class/hwmon/hwmon1/temp1_input", "garbage");
  copy.Write("/sys/class/hwmon/hwmon2/temp1_input", "");
  AmdGpuReader reader(copy.root());
  reader.LoadAdl();
  // Without a readable edge sensor the adapter's first readable input is used.
  EXPECT_DOUBLE_EQ(ReadOnce(reader), 63.0);
  // The same reader must notice these changes without a new LoadAdl, since input files are read
  // afresh each time.
  copy.Write("/sys/class/hwmon/hwmon1/temp2_input", "x");
  copy.Write("/sys/class/hwmon/hwmon1/temp3_input", "x");
  copy.Write("/sys/class/hwmon/hwmon2/temp2_input", "x");
  copy.Write("/sys/class/hwmon/hwmon2/temp3_input", "x");
  EXPECT_EQ(ReadOnce(reader), kUnchanged);
  EXPECT_EQ(reader.ReadAll().notes.size(), 2u);
}

// A rescan unloads and loads while the sampling timer reads: the reader must
// see either the old or the new adapter list, never a freed one.
TEST(AmdGpu, RescanWhileReadingIsSafe) {
  AmdGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")));
  reader.LoadAdl();
  std::atomic<bool> stop{false};
  std::thread rescans([&] {
    for (int i = 0; i < 200; ++i) {
      if (reader.IsAdlLoaded()) reader.UnloadAdl();
      EXPECT_EQ(reader.LoadAdl(), 1);
    }
    // Set only after the final LoadAdl, so the reading loop overlaps the whole series of rescans.
    stop = true;
  });
  int readings = 0;
  while (!stop) {
    const double celsius = ReadOnce(reader);
    // A reading that falls between UnloadAdl and LoadAdl finds no adapters and leaves the
    // sentinel, so both values are correct here.
    EXPECT_TRUE(celsius == kUnchanged || celsius == 57.0) << celsius;
    ++readings;
  }
  // Joining must come before the reader and the flag go out of scope, because the thread uses both
  // by reference.
  rescans.join();
  EXPECT_GT(readings, 0);
}

}  // namespace
}  // namespace caldera
