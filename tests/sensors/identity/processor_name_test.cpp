/*
 * Covers the way from a system tree to a processor name with a core-count suffix: finding the
 * model in cpuinfo text, joining it with the count, and doing both for a whole tree. The first two
 * steps are tested on plain strings, the last on recorded trees and on temporary ones that lack
 * files. The core count travels through a reference argument that the caller sets beforehand, and
 * it keeps that value when nothing can be read.
 */
#include "sensors/identity/processor_name.h"

#include <gtest/gtest.h>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::FixtureRoot;
using testing::TempTree;

struct FormatCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // not repeat within the list.
  const char* name;
  const char* model;
  int cores;
  const char* want;
};

void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }

class FormatProcessorNameTest : public ::testing::TestWithParam<FormatCase> {};

// The suffix brings its own leading space, so the order of the two steps shows in the result. "X "
// with four cores first becomes "X" plus two spaces plus "四核", and then "X四核". Removing pairs
// before appending would leave the double space in.
TEST_P(FormatProcessorNameTest, AppendsSuffixThenRemovesDoubleSpaces) {
  EXPECT_EQ(FormatProcessorName(GetParam().model, GetParam().cores), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatProcessorNameTest,
                         ::testing::Values(
                             // five spaces shrink to one, two spaces vanish, then the suffix
                             FormatCase{"runs_of_five_and_two", "Intel(R)     Core(TM)  i3", 2,
                                        "Intel(R) Core(TM)i3 双核"},
                             FormatCase{"three", "X", 3, "X 三核"}, FormatCase{"four", "X", 4, "X 四核"},
                             FormatCase{"five", "X", 5, "X 五核"}, FormatCase{"six", "X", 6, "X 六核"},
                             FormatCase{"seven", "X", 7, "X 七核"}, FormatCase{"eight", "X", 8, "X 八核"},
                             FormatCase{"one_core", "X", 1, "X"}, FormatCase{"twelve_cores", "X", 12, "X"},
                             FormatCase{"unknown_count", "X", 0, "X"},
                             // a trailing space meets the suffix's leading one: the pair goes
                             FormatCase{"trailing_space", "X ", 4, "X四核"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModelCase {
  const char* name;
  const char* cpuinfo;
  const char* want;
};

void PrintTo(const ModelCase& row, std::ostream* out) { *out << row.name; }

class ParseCpuModelNameTest : public ::testing::TestWithParam<ModelCase> {};

// A blank line ends the first processor's block, and a name after it is not looked for. Inside the
// block "Processor" or "cpu" can supply the name when "model name" is absent. Letter case matters
// here: x86_without_name expects "", not the "0" of its lower-case "processor" line.
TEST_P(ParseCpuModelNameTest, TakesFirstBlock) { EXPECT_EQ(ParseCpuModelName(GetParam().cpuinfo), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCpuModelNameTest,
    ::testing::Values(
        ModelCase{"x86",
                  "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7\nflags\t\t: fpu\n\nprocessor\t: 1\n"
                  "model name\t: Other\n",
                  "Intel(R) Core(TM) i7"},
        // AMD pads the name with spaces; they are not part of it
        ModelCase{"padded", "processor\t: 0\nmodel name\t: AMD Ryzen 7 5800X 8-Core Processor             \n",
                  "AMD Ryzen 7 5800X 8-Core Processor"},
        ModelCase{"no_final_newline", "processor\t: 0\nmodel name\t: Name", "Name"},
        ModelCase{"empty_model_name", "processor\t: 0\nmodel name\t:\n", ""},
        ModelCase{"first_block_only", "processor\t: 0\nvendor_id\t: X\n\nprocessor\t: 1\nmodel name\t: Late\n", ""},
        ModelCase{"old_arm", "Processor\t: ARMv7 Processor rev 10 (v7l)\nprocessor\t: 0\nBogoMIPS\t: 790.52\n",
                  "ARMv7 Processor rev 10 (v7l)"},
        ModelCase{"powerpc", "processor\t: 0\ncpu\t\t: POWER9, altivec supported\nclock\t\t: 2166MHz\n",
                  "POWER9, altivec supported"},
        // "cpu family" and "cpu cores" are not the "cpu" field
        ModelCase{"x86_without_name", "processor\t: 0\ncpu family\t: 6\ncpu cores\t: 4\n", ""},
        ModelCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct MachineCase {
  const char* fixture;
  const char* wantName;
  int wantCores;
};

void PrintTo(const MachineCase& row, std::ostream* out) { *out << row.fixture; }

class ReadProcessorNameTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(ReadProcessorNameTest, NamesRecordedMachine) {
  // No row expects 1, so a count that is never written fails the comparison below.
  int coreCount = 1;
  EXPECT_EQ(ReadProcessorName(FixtureRoot(GetParam().fixture), coreCount), GetParam().wantName);
  EXPECT_EQ(coreCount, GetParam().wantCores);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, ReadProcessorNameTest,
    ::testing::Values(MachineCase{"desktop-i7-4c8t", "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz 四核", 4},
                      // 12 physical cores: no suffix, but the real count
                      MachineCase{"server-2x6c-smt", "Intel(R) Xeon(R) CPU E5-2620 0 @ 2.00GHz", 12},
                      // no sysfs: the core pairs of /proc/cpuinfo
                      MachineCase{"container-proc-only", "Intel(R) Pentium(R) CPU G4560 @ 3.50GHz 双核", 2},
                      MachineCase{"vm-15cpu", "Intel(R) Xeon(R) Processor @ 2.60GHz", 15}),
    [](const auto& info) { return testing::TestName(info.param.fixture); });

// The count does not hang on the name: with cpuinfo gone, 4 still comes from the rest of the tree.
// The file is removed from a copy, so the recorded tree stays whole for the other tests. This
// plain TEST can share the suite name because the parameterised tests run under
// "Machines/ReadProcessorNameTest".
TEST(ReadProcessorNameTest, NoCpuinfoGivesEmptyNameButKeepsTopologyCount) {
  TempTree tree(testing::FixturePath("desktop-i7-4c8t"));
  tree.Remove("/proc/cpuinfo");
  int coreCount = 1;
  EXPECT_EQ(ReadProcessorName(tree.root(), coreCount), "");
  EXPECT_EQ(coreCount, 4);
}

// With an empty tree the caller's 1 comes back, so a caller has to set the count before the call.
TEST(ReadProcessorNameTest, NothingReadableLeavesCoreCount) {
  TempTree tree;
  int coreCount = 1;
  EXPECT_EQ(ReadProcessorName(tree.root(), coreCount), "");
  EXPECT_EQ(coreCount, 1);
}

}  // namespace
}  // namespace caldera
