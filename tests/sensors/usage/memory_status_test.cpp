/*
 * Checks memory load from the arithmetic up to whole files: the rounded percentage in use, the
 * conversion from KiB to MiB, the parsing of /proc/meminfo text, and the reader that combines them
 * below a given root. The reader runs against recorded machines for its results and against a
 * temporary tree for its failures. A failed read has to leave the caller's status as it was.
 */
#include "sensors/usage/memory_status.h"

#include <gtest/gtest.h>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::FixtureRoot;
using testing::TempTree;

struct LoadCase {
  uint64_t total, available;
  int32_t want;
};

// These rows carry no name, so a failure message is built from the two sizes.
void PrintTo(const LoadCase& row, std::ostream* out) { *out << row.available << " of " << row.total << " available"; }

class MemoryLoadPercentTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(MemoryLoadPercentTest, SharesInUseRoundedToNearest) {
  EXPECT_EQ(MemoryLoadPercent(GetParam().total, GetParam().available), GetParam().want);
}

// Load is the used share, (total - available) / total, rounded to nearest and kept from going
// negative. A total of 0 has to give 0 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(Loads, MemoryLoadPercentTest,
                         ::testing::Values(LoadCase{1000, 250, 75}, LoadCase{1000, 1000, 0}, LoadCase{1000, 0, 100},
                                           LoadCase{1000, 996, 0},   // 0.4 % in use
                                           LoadCase{1000, 995, 1},   // 0.5 % rounds up
                                           LoadCase{1000, 6, 99},    // 99.4 %
                                           LoadCase{1000, 5, 100},   // 99.5 %
                                           LoadCase{1000, 1200, 0},  // more available than total
                                           LoadCase{0, 0, 0}));

// Both sizes are exact in binary, so the fraction 1/1024 = 0.0009765625 must survive. The load
// sits just below a rounding edge: with one KiB less available it would be 62.5 percent and round
// to 63, so computing it from a size rounded to whole MiB would fail here.
TEST(MemoryStatusTest, SizesInMebibytesUnrounded) {
  // 4294967296 bytes = 4194304 KiB
  const MemoryStatus status = MakeMemoryStatus({4194304, 1572865});
  EXPECT_DOUBLE_EQ(status.totalMiB, 4096.0);
  EXPECT_DOUBLE_EQ(status.availableMiB, 1536.0009765625);
  EXPECT_EQ(status.load, 62);  // 62.49997 %
}

// As the test checks only wantTotal for presence, a row that expects success must fill in both
// values.
struct ParseCase {
  const char* name;
  const char* text;
  std::optional<uint64_t> wantTotal, wantAvailable;
};

void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }

class ParseMemInfoTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMemInfoTest, Parses) {
  const auto info = ParseMemInfo(GetParam().text);
  ASSERT_EQ(info.has_value(), GetParam().wantTotal.has_value());
  if (!info) return;
  EXPECT_EQ(info->totalKiB, *GetParam().wantTotal);
  EXPECT_EQ(info->availableKiB, *GetParam().wantAvailable);
}

// MemAvailable wins when present: the first row wants 1500, not the 100 + 900 a fallback would
// give. Without it the sum of MemFree, Buffers and Cached is used, 100 + 50 + 600 = 750, and
// Buffers alone is not enough. The lookalike row also ends without a newline, and its last line
// must still count.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMemInfoTest,
    ::testing::Values(ParseCase{"current",
                                "MemTotal:  2000 kB\nMemFree:  100 kB\nMemAvailable:  1500 kB\nCached:  900 kB\n", 2000,
                                1500},
                      ParseCase{"before_memavailable",
                                "MemTotal: 2000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 600 kB\n", 2000, 750},
                      // HugePages_Total has no unit; Active(anon) has a different key
                      ParseCase{"unitless_and_lookalike_lines",
                                "MemTotal: 2000 kB\nMemAvailableX: 7 kB\nHugePages_Total:       0\nMemAvailable: 10 kB",
                                2000, 10},
                      ParseCase{"no_total", "MemFree: 100 kB\nMemAvailable: 100 kB\n", std::nullopt, std::nullopt},
                      ParseCase{"no_availability", "MemTotal: 2000 kB\nBuffers: 5 kB\n", std::nullopt, std::nullopt},
                      ParseCase{"garbage_total", "MemTotal: lots kB\nMemAvailable: 1 kB\n", std::nullopt, std::nullopt},
                      ParseCase{"empty", "", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The want initialisers follow the order load, total MiB, available MiB.
struct MachineCase {
  const char* fixture;
  MemoryStatus want;
};

void PrintTo(const MachineCase& row, std::ostream* out) { *out << row.fixture; }

class ReadMemoryStatusTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(ReadMemoryStatusTest, ReadsRecordedMachine) {
  MemoryStatus status;
  // Asserted first, because after a failed read the comparisons below would only look at the
  // default status.
  ASSERT_TRUE(ReadMemoryStatus(FixtureRoot(GetParam().fixture), status));
  EXPECT_EQ(status.load, GetParam().want.load);
  EXPECT_DOUBLE_EQ(status.totalMiB, GetParam().want.totalMiB);
  EXPECT_DOUBLE_EQ(status.availableMiB, GetParam().want.availableMiB);
}

INSTANTIATE_TEST_SUITE_P(Machines, ReadMemoryStatusTest,
                         ::testing::Values(
                             // (16303412 - 12015836) / 16303412 = 26.3 %
                             MachineCase{"desktop-i7-4c8t", {26, 16303412 / 1024.0, 12015836 / 1024.0}},
                             // no MemAvailable: MemFree + Buffers + Cached = 2097152 KiB of 4194304
                             MachineCase{"container-proc-only", {50, 4096.0, 2048.0}}),
                         [](const auto& info) { return testing::TestName(info.param.fixture); });

// Failure is tried twice, with no file and with a file that lacks the needed keys. The status
// starts with non-zero values so that a reader clearing or partly filling it would be noticed.
TEST(ReadMemoryStatusTest, UnreadableLeavesStatusUnchanged) {
  TempTree tree;
  MemoryStatus status{33, 1.0, 2.0};
  EXPECT_FALSE(ReadMemoryStatus(tree.root(), status));
  tree.Write("/proc/meminfo", "Active: 5 kB\n");
  EXPECT_FALSE(ReadMemoryStatus(tree.root(), status));
  EXPECT_EQ(status.load, 33);
  EXPECT_EQ(status.totalMiB, 1.0);
}

}  // namespace
}  // namespace caldera
