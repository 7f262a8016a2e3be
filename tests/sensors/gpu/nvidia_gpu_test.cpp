#include "sensors/gpu/nvidia_gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "gpu_fixture.h"
#include "sensors/gpu/nvml_api.h"

namespace caldera {
namespace {

constexpr int kUnchanged = -7;
constexpr const char* kLaptopGpu = "0000:01:00.0";

// All three values start at the sentinel, so a test can tell for each one whether the reader wrote
// it.
struct Outputs {
  int current = kUnchanged, minimum = kUnchanged, maximum = kUnchanged;
};

// The call is expected to return 1 even if no GPU could be read, so callers judge by the outputs.
Outputs ReadOnce(NvidiaGpuReader& reader) {
  Outputs out;
  EXPECT_EQ(reader.ReadNvidiaTemperature(out.current, out.minimum, out.maximum), 1);
  return out;
}

bool HasNote(const GpuTemperatureScan& scan, const std::string& part) {
  return std::any_of(scan.notes.begin(), scan.notes.end(),
                     [&](const std::string& note) { return note.find(part) != std::string::npos; });
}

// The member is built before each test body, and its constructor resets the library's state. It is
// destroyed after the body's locals, so the library stays open for as long as a reader declared
// there exists.
class NvidiaGpuTest : public ::testing::Test {
 protected:
  test::FakeNvml nvml_;
};

TEST_F(NvidiaGpuTest, ReadsAwakeGpuThroughNvmlAndReleasesIt) {
  test::FixtureCopy laptop("hybrid_laptop");
  // The recorded laptop has this GPU suspended; without this line the reader would skip it and
  // never start NVML.
  laptop.SetRuntimeStatus(kLaptopGpu, "active");
  nvml_.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3050 Laptop GPU", 66, NVML_SUCCESS);
  NvidiaGpuReader reader(laptop.root(), test::FakeNvml::Path());
  const Outputs out = ReadOnce(reader);
  EXPECT_EQ(out.current, 66);
  EXPECT_EQ(out.minimum, 0);
  EXPECT_EQ(out.maximum, 98);  // the shutdown threshold
  // The GPU may sleep at run time, so no NVML session outlives the reading.
  EXPECT_EQ(nvml_.openSessions(), 0);
  EXPECT_EQ(ReadOnce(reader).current, 66);
  // Two readings need two initialisations, because the session was closed after the first.
  EXPECT_EQ(nvml_.initCalls(), 2);
}

TEST_F(NvidiaGpuTest, SleepingGpuIsNeverTouched) {
  // As recorded: the laptop's GPU is runtime-suspended.
  nvml_.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3050 Laptop GPU", 66, NVML_SUCCESS);
  NvidiaGpuReader reader(SystemRoot(test::FixtureTree("hybrid_laptop")), test::FakeNvml::Path());
  const Outputs out = ReadOnce(reader);
  EXPECT_EQ(out.current, kUnchanged);
  EXPECT_EQ(out.maximum, kUnchanged);
  EXPECT_EQ(nvml_.initCalls(), 0);
  EXPECT_EQ(nvml_.deviceQueries(0), 0);
  EXPECT_EQ(nvml_.deviceAttaches(0), 0);
  EXPECT_TRUE(HasNote(reader.ReadAll(), "0000:01:00.0 is runtime-suspended"));
}

TEST_F(NvidiaGpuTest, GpuThatFallsAsleepIsSkippedAndReadAfterWaking) {
  test::FixtureCopy laptop("hybrid_laptop");
  laptop.SetRuntimeStatus(kLaptopGpu, "active");
  nvml_.addGpu("00000000:01:00.0", "GPU", 60, NVML_SUCCESS);
  NvidiaGpuReader reader(laptop.root(), test::FakeNvml::Path());
  EXPECT_EQ(ReadOnce(reader).current, 60);
  laptop.SetRuntimeStatus(kLaptopGpu, "suspended");
  // Remembered so that the check holds however many queries the first reading needed.
  const int queries = nvml_.deviceQueries(0);
  EXPECT_EQ(ReadOnce(reader).current, kUnchanged);
  EXPECT_EQ(nvml_.deviceQueries(0), queries);
  laptop.SetRuntimeStatus(kLaptopGpu, "active");
  EXPECT_EQ(ReadOnce(reader).current, 60);
}

TEST_F(NvidiaGpuTest, OneSleepingGpuOfTwoIsSkipped) {
  test::FixtureCopy laptop("hybrid_laptop");  // 01:00.0 suspended
  laptop.AddNvidiaGpu("0000:02:00.0");
  nvml_.addGpu("00000000:01:00.0", "asleep", 91, NVML_SUCCESS);
  nvml_.addGpu("00000000:02:00.0", "awake", 47, NVML_SUCCESS);
  NvidiaGpuReader reader(laptop.root(), test::FakeNvml::Path());
  // The last GPU would win with 47 even if both were read, so the zero counters below are the real
  // proof that the sleeping one was skipped.
  EXPECT_EQ(ReadOnce(reader).current, 47);
  EXPECT_EQ(nvml_.deviceQueries(0), 0);
  EXPECT_EQ(nvml_.deviceAttaches(0), 0);  // taking its handle would already wake it
}

TEST_F(NvidiaGpuTest, DesktopGpuKeepsItsSessionUntilTheReaderGoes) {
  test::FixtureCopy desktop("hybrid_laptop");
  desktop.SetRuntimeStatus(kLaptopGpu, "active");
  // With power control "on" the kernel does not suspend the device, so holding a session open
  // cannot keep it from sleeping.
  desktop.SetPowerControl(kLaptopGpu, "on");  // runtime power management off
  nvml_.addGpu("00000000:01:00.0", "GPU", 55, NVML_SUCCESS);
  {
    // Declared in an inner scope so that the reader is destroyed, and its session closed, before
    // the final check.
    NvidiaGpuReader reader(desktop.root(), test::FakeNvml::Path());
    ReadOnce(reader);
    ReadOnce(reader);
    EXPECT_EQ(nvml_.initCalls(), 1);
    EXPECT_EQ(nvml_.openSessions(), 1);
  }
  EXPECT_EQ(nvml_.openSessions(), 0);
}

struct FanCase {
  const char* what;
  std::vector<unsigned> percents;  // as the GPU reports them
  int countResult;                 // what nvmlDeviceGetNumFans answers
  // Pairs of fan number, counted from 1, and speed in percent.
  std::vector<std::pair<unsigned, unsigned>> expected;
};

void PrintTo(const FanCase& c, std::ostream* out) { *out << c.what; }

class NvmlFanTest : public ::testing::TestWithParam<FanCase> {
 protected:
  test::FakeNvml nvml_;
};

// The fans are read in the same pass as the temperature, numbered from 1.
TEST_P(NvmlFanTest, EachFanThatAnswersGivesItsSpeedInPercent) {
  nvml_.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3080", 58, NVML_SUCCESS);
  const auto& percents = GetParam().percents;
  // The count result is set separately from the speeds, so a case can have fans although asking
  // for their number fails.
  nvml_.setFans(0, unsigned(percents.size()), percents.data(), GetParam().countResult);
  NvidiaGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")), test::FakeNvml::Path());
  const auto scan = reader.ReadAll();
  ASSERT_EQ(scan.readings.size(), 1u);
  EXPECT_EQ(scan.readings[0].celsius, 58);
  EXPECT_EQ(scan.readings[0].fanPercents, GetParam().expected);
}

constexpr int kNvmlFunctionNotFound = 13;  // a driver older than the per-fan calls

// A silent fan is left out but keeps its number: 30, unreadable, 0 gives fans 1 and 3, and 0
// percent is a valid speed. If the count query fails with kNvmlFunctionNotFound, one speed is
// still obtained, so 62 and 70 give only fan 1 at 62. A GPU without fans gives an empty list and
// still reports its temperature.
INSTANTIATE_TEST_SUITE_P(
    Cases, NvmlFanTest,
    ::testing::Values(FanCase{"two_fans", {41, 57}, NVML_SUCCESS, {{1, 41}, {2, 57}}},
                      FanCase{
                          "silent_second_of_three", {30, kFakeNvmlFanUnreadable, 0}, NVML_SUCCESS, {{1, 30}, {3, 0}}},
                      FanCase{"old_driver_knows_the_first_fan", {62, 70}, kNvmlFunctionNotFound, {{1, 62}}},
                      FanCase{"laptop_without_fans", {}, NVML_ERROR_NOT_SUPPORTED, {}}),
    [](const auto& info) { return std::string(info.param.what); });

struct LastWinsCase {
  const char* what;
  // Listed in the order in which the GPUs are added, which decides which one is last.
  std::vector<std::pair<unsigned, int>> gpus;  // temperature, result of its query
  int expected;
};

void PrintTo(const LastWinsCase& c, std::ostream* out) { *out << c.what; }

class NvidiaLastWinsTest : public ::testing::TestWithParam<LastWinsCase> {
 protected:
  test::FakeNvml nvml_;
};

// No NVIDIA device in sysfs here (amd_desktop): nothing gates NVML, as on a
// machine whose sysfs the reader cannot see.
TEST_P(NvidiaLastWinsTest, LastSuccessfulGpuWins) {
  int index = 0;
  for (const auto& [celsius, result] : GetParam().gpus) {
    // Gives 00000000:01:00.0, then 00000000:02:00.0. The fixed 0 in front of the number limits
    // this to nine GPUs.
    const std::string busId = "00000000:0" + std::to_string(++index) + ":00.0";
    nvml_.addGpu(busId.c_str(), "GPU", celsius, result);
  }
  NvidiaGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")), test::FakeNvml::Path());
  EXPECT_EQ(ReadOnce(reader).current, GetParam().expected);
}

// A failed query does not overwrite an earlier success: 50 followed by a failing 72 leaves 50. If
// no query succeeds, the output is not touched.
INSTANTIATE_TEST_SUITE_P(
    Cases, NvidiaLastWinsTest,
    ::testing::Values(LastWinsCase{"no_gpu", {}, kUnchanged}, LastWinsCase{"one", {{61, NVML_SUCCESS}}, 61},
                      LastWinsCase{"last_of_two", {{50, NVML_SUCCESS}, {72, NVML_SUCCESS}}, 72},
                      LastWinsCase{"failing_last", {{50, NVML_SUCCESS}, {72, NVML_ERROR_NOT_SUPPORTED}}, 50},
                      LastWinsCase{"lost_gpus", {{50, NVML_ERROR_GPU_IS_LOST}, {72, NVML_ERROR_UNKNOWN}}, kUnchanged}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(NvidiaGpuTest, FailedInitIsNotRetriedEveryReading) {
  nvml_.addGpu("00000000:01:00.0", "GPU", 61, NVML_SUCCESS);
  // Must be set before the first reading, since the reader remembers the failure.
  nvml_.setInitResult(NVML_ERROR_DRIVER_NOT_LOADED);
  NvidiaGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")), test::FakeNvml::Path());
  EXPECT_EQ(ReadOnce(reader).current, kUnchanged);
  EXPECT_EQ(ReadOnce(reader).current, kUnchanged);
  // Two readings but one attempt: the failed start is not repeated each time the temperature is
  // sampled.
  EXPECT_EQ(nvml_.initCalls(), 1);
  // The remembered failure is still explained in a later scan. 9 is the value of
  // NVML_ERROR_DRIVER_NOT_LOADED.
  EXPECT_TRUE(HasNote(reader.ReadAll(), "nvmlInit_v2 failed with error 9"));
}

// The note holds only a part of the expected text, enough to tell the two causes apart.
struct LibraryCase {
  const char* what;
  std::string library;
  std::string note;
};

void PrintTo(const LibraryCase& c, std::ostream* out) { *out << c.what; }

class NvmlLibraryTest : public ::testing::TestWithParam<LibraryCase> {};

// Without a usable NVML the nouveau hwmon device is read.
TEST_P(NvmlLibraryTest, UnusableLibraryFallsBackToNouveau) {
  NvidiaGpuReader reader(SystemRoot(test::FixtureTree("nouveau_desktop")), GetParam().library);
  EXPECT_EQ(ReadOnce(reader).current, 45);
  const auto scan = reader.ReadAll();
  EXPECT_TRUE(HasNote(scan, GetParam().note));
  // Must hold before the first reading is indexed below.
  ASSERT_EQ(scan.readings.size(), 1u);
  EXPECT_EQ(scan.readings[0].source, "hwmon:nouveau");
  EXPECT_EQ(scan.readings[0].pciAddress, "0000:01:00.0");
}

// The two cases fail at different steps: the first file cannot be opened, while the second opens
// but lacks the functions looked up in it.
INSTANTIATE_TEST_SUITE_P(Cases, NvmlLibraryTest,
                         ::testing::Values(LibraryCase{"absent", "/nonexistent/libnvidia-ml.so.1",
                                                       "nvml: /nonexistent/libnvidia-ml.so.1"},
                                           // A real library that is not NVML.
                                           LibraryCase{"not_nvml", "libm.so.6", "a required NVML function is missing"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The fallback obeys the same rule as NVML: the sleep state is checked first, and a suspended card
// leaves the output alone and produces a note.
TEST(Nouveau, SleepingNouveauGpuIsNotRead) {
  test::FixtureCopy desktop("nouveau_desktop");
  desktop.SetRuntimeStatus("0000:01:00.0", "suspended");
  NvidiaGpuReader reader(desktop.root(), "/nonexistent/libnvidia-ml.so.1");
  EXPECT_EQ(ReadOnce(reader).current, kUnchanged);
  EXPECT_TRUE(HasNote(reader.ReadAll(), "hwmon:nouveau: 0000:01:00.0 is runtime-suspended"));
}

TEST(Nouveau, NoNvidiaAnywhereLeavesOutputsUnchanged) {
  NvidiaGpuReader reader(SystemRoot(test::FixtureTree("amd_desktop")), "/nonexistent/libnvidia-ml.so.1");
  const Outputs out = ReadOnce(reader);
  EXPECT_EQ(out.current, kUnchanged);
  EXPECT_EQ(out.minimum, kUnchanged);
}

// The rescan worker and the sampling timer may read at the same time.
TEST_F(NvidiaGpuTest, ConcurrentReadersShareOneLibrary) {
  test::FixtureCopy laptop("hybrid_laptop");
  laptop.SetRuntimeStatus(kLaptopGpu, "active");
  nvml_.addGpu("00000000:01:00.0", "GPU", 64, NVML_SUCCESS);
  NvidiaGpuReader reader(laptop.root(), test::FakeNvml::Path());
  // Both threads use the one reader by reference, for 100 readings in total. Each must give 64; a
  // session closed by one thread while the other still needed it could show up as a missing value.
  auto readMany = [&] {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ReadOnce(reader).current, 64);
  };
  std::thread worker(readMany);
  readMany();
  worker.join();
  // Checked after the join, when no reading is in progress. This GPU may sleep, so every session
  // opened by either thread must have been closed again.
  EXPECT_EQ(nvml_.openSessions(), 0);
}

}  // namespace
}  // namespace caldera
