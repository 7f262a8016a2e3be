/*
 * Checks the way from kernel text to a list with one logical CPU per physical core. ParseCpuList
 * reads range lists, ParseCpuinfoTopology reads /proc/cpuinfo blocks, and GroupPhysicalCores
 * merges SMT siblings. PhysicalCoreCpus and CountPhysicalCores then run over recorded machines and
 * over edited copies in which CPUs are offline or files are missing.
 */
#include "sensors/identity/cpu_topology.h"

#include <gtest/gtest.h>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::FixtureRoot;
using testing::TempTree;

// nullopt means malformed text, whereas an empty vector is a valid list naming no CPU, as for a
// lone newline.
struct ListCase {
  const char* text;
  std::optional<std::vector<int>> want;
};

void PrintTo(const ListCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }

class ParseCpuListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ParseCpuListTest, Parses) { EXPECT_EQ(ParseCpuList(GetParam().text), GetParam().want); }

// Results are sorted and free of duplicates: "3,0-1,1" gives 0, 1, 3. One bad item rejects the
// whole list, be it a descending range, an empty item or an excessive number.
INSTANTIATE_TEST_SUITE_P(Lists, ParseCpuListTest,
                         ::testing::Values(ListCase{"0-3\n", std::vector<int>{0, 1, 2, 3}},
                                           ListCase{"0,2-3,7", std::vector<int>{0, 2, 3, 7}},
                                           ListCase{"5", std::vector<int>{5}},
                                           ListCase{"3,0-1,1", std::vector<int>{0, 1, 3}},
                                           ListCase{"\n", std::vector<int>{}}, ListCase{"3-1", std::nullopt},
                                           ListCase{"0-", std::nullopt}, ListCase{"a", std::nullopt},
                                           ListCase{"0,,1", std::nullopt}, ListCase{"-1", std::nullopt},
                                           ListCase{"0-99999999", std::nullopt}));

// Names 256 * 65536 = 16777216 numbers in a short text, so a parser that collected them before
// removing duplicates would use a lot of memory. The last comma goes because it would leave an
// empty item.
std::string RepeatedHugeRange() {
  std::string text;
  for (int i = 0; i < 256; ++i) text += "0-65535,";
  text.pop_back();
  return text;
}

TEST(ParseCpuListBoundTest, ListsNoCpuBeyondThePossibleOnes) {
  // The second argument is a count, so 8 admits CPUs 0 to 7. Numbers beyond it are dropped from
  // 6-9 without making the list invalid.
  EXPECT_EQ(ParseCpuList("0-3,6-9", 8), (std::vector<int>{0, 1, 2, 3, 6, 7}));
  EXPECT_EQ(ParseCpuList("2-5,0-3,3-4", 16), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // overlaps merged
  EXPECT_EQ(ParseCpuList(RepeatedHugeRange(), 4), (std::vector<int>{0, 1, 2, 3}));
  const auto all = ParseCpuList(RepeatedHugeRange());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), std::size_t(kMaxCpuCount));  // each number once
}

TEST(GroupPhysicalCoresTest, SiblingsCountOncePackagesSeparately) {
  // cpu order scrambled; cpu 5 and 1 share core 0 of package 1
  const std::vector<LogicalCpu> cpus = {{5, 1, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0},
                                        {1, 1, 0, 0}, {2, 0, 0, 4}, {3, 1, 0, 4}};
  // Input rows are cpu, package, die, core; output rows are package, die, core and the lowest cpu
  // of that core, sorted in this order. CPUs 5 and 1 both sit on package 1, core 0, and become {1,
  // 0, 0, 1}.
  const std::vector<PhysicalCore> want = {{0, 0, 0, 0}, {0, 0, 4, 2}, {1, 0, 0, 1}, {1, 0, 4, 3}};
  EXPECT_EQ(GroupPhysicalCores(cpus), want);
}

// Core ids may repeat between dies, so the die has to be part of the key.
TEST(GroupPhysicalCoresTest, SameCoreIdOnTwoDiesIsTwoCores) {
  const std::vector<LogicalCpu> cpus = {{0, 0, 0, 0}, {1, 0, 1, 0}};
  EXPECT_EQ(GroupPhysicalCores(cpus).size(), 2u);
}

// The last block has no blank line after it and must still count. Because processor 2 is skipped,
// processor 3 lands at index 2.
TEST(ParseCpuinfoTopologyTest, ReadsCompleteBlocksOnly) {
  const char* cpuinfo =
      "processor\t: 0\nphysical id\t: 0\ncore id\t\t: 0\n\n"
      "processor\t: 1\nphysical id\t: 0\ncore id\t\t: 1\n\n"
      "processor\t: 2\ncore id\t\t: 0\n\n"  // no physical id: skipped
      "processor\t: 3\nphysical id\t: 1\ncore id\t\t: 0";
  const auto cpus = ParseCpuinfoTopology(cpuinfo);
  ASSERT_EQ(cpus.size(), 3u);
  EXPECT_EQ(cpus[2].cpu, 3);
  EXPECT_EQ(cpus[2].package, 1);
}

// The order of wantCpus is checked too: by package and core, not by CPU number.
struct MachineCase {
  const char* fixture;
  std::vector<int> wantCpus;
};

void PrintTo(const MachineCase& row, std::ostream* out) { *out << row.fixture; }

class PhysicalCoreCpusTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(PhysicalCoreCpusTest, OneCpuPerPhysicalCore) {
  const SystemRoot root = FixtureRoot(GetParam().fixture);
  EXPECT_EQ(PhysicalCoreCpus(root), GetParam().wantCpus);
  EXPECT_EQ(CountPhysicalCores(root), int(GetParam().wantCpus.size()));
}

INSTANTIATE_TEST_SUITE_P(Machines, PhysicalCoreCpusTest,
                         ::testing::Values(
                             // cpuN and cpuN+4 are siblings
                             MachineCase{"desktop-i7-4c8t", {0, 1, 2, 3}},
                             // sockets interleaved, core ids 0,1,2,8,9,10, cpu13 offline: package 0's
                             // cores first, then package 1's
                             MachineCase{"server-2x6c-smt", {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11}},
                             MachineCase{"container-proc-only", {0, 1}},
                             MachineCase{"vm-15cpu", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}),
                         [](const auto& info) { return testing::TestName(info.param.fixture); });

TEST(PhysicalCoreCpusTest, OfflineCpusDoNotCount) {
  TempTree tree(testing::FixturePath("desktop-i7-4c8t"));
  tree.Write("/sys/devices/system/cpu/online", "0,4-7\n");  // cpu1..3 offline, their siblings online
  // CPU N and N+4 share a core, so with 1 to 3 offline their siblings 5 to 7 represent those
  // cores. CPU 4 adds nothing, as CPU 0 already stands for its core.
  EXPECT_EQ(PhysicalCoreCpus(tree.root()), (std::vector<int>{0, 5, 6, 7}));
  tree.Write("/sys/devices/system/cpu/online", "0,4\n");
  EXPECT_EQ(CountPhysicalCores(tree.root()), 1);
}

TEST(PhysicalCoreCpusTest, WithoutOnlineListEveryCpuFolderCounts) {
  TempTree tree(testing::FixturePath("desktop-i7-4c8t"));
  tree.Remove("/sys/devices/system/cpu/online");
  // Puts a cpufreq folder beside the cpuN folders; its name also starts with "cpu" but has no
  // number, so it must not be taken for a CPU.
  tree.Write("/sys/devices/system/cpu/cpufreq/policy0/scaling_driver", "intel_pstate\n");
  EXPECT_EQ(PhysicalCoreCpus(tree.root()), (std::vector<int>{0, 1, 2, 3}));
}

// Unreadable topology gives zero and an empty list, not a guess of one core.
TEST(PhysicalCoreCpusTest, NothingReadableIsZero) {
  TempTree tree;
  EXPECT_EQ(CountPhysicalCores(tree.root()), 0);
  EXPECT_TRUE(PhysicalCoreCpus(tree.root()).empty());
}

}  // namespace
}  // namespace caldera
