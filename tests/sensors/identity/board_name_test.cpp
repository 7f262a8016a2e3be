/*
 * Checks how a mainboard's display name is found and formatted. ReadBoardNameFrom tries the SMBIOS
 * table first, then the DMI attribute files, and returns which source it used; FormatBoardName
 * joins maker and product and puts known makers into Chinese. Recorded machines cover the usual
 * outcomes, while small temporary trees set up one combination of sources at a time.
 */
#include "sensors/identity/board_name.h"

#include <gtest/gtest.h>

#include "tests/sensors/identity/smbios_builder.h"
#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::FixturePath;
using testing::FixtureRoot;
using testing::SmbiosBuilder;
using testing::TempTree;

// A maker that is not recognised passes through as it is, placeholder text included, and an empty
// maker still leaves the separating space in front.
TEST(FormatBoardNameTest, MapsMakerAndJoinsWithOneSpace) {
  EXPECT_EQ(FormatBoardName("ASUSTeK COMPUTER INC.", "P8Z77-V LX"), "华硕 P8Z77-V LX");
  EXPECT_EQ(FormatBoardName("", "P8Z77"), " P8Z77");
  EXPECT_EQ(FormatBoardName("To be filled by O.E.M.", "To be filled by O.E.M."),
            "To be filled by O.E.M. To be filled by O.E.M.");
  // An empty product leaves the separating space; a product that starts with a
  // space makes a pair with it, and the pair goes.
  EXPECT_EQ(FormatBoardName("ASRock", ""), "华擎 ");
  EXPECT_EQ(FormatBoardName("ASRock", " B85M"), "华擎B85M");
}

// For a machine with no source, wantText repeats the text set before the call, since the output
// must stay untouched.
struct MachineCase {
  const char* fixture;
  BoardNameSource wantSource;
  const char* wantText;
};

void PrintTo(const MachineCase& row, std::ostream* out) { *out << row.fixture; }

class ReadBoardNameTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(ReadBoardNameTest, NamesRecordedMachine) {
  std::string text = "unchanged";
  EXPECT_EQ(ReadBoardNameFrom(FixtureRoot(GetParam().fixture), text), GetParam().wantSource);
  EXPECT_EQ(text, GetParam().wantText);
}

// The name generator is needed because gtest allows no hyphens in test names, and the fixture
// names contain them.
INSTANTIATE_TEST_SUITE_P(
    Machines, ReadBoardNameTest,
    ::testing::Values(MachineCase{"desktop-i7-4c8t", BoardNameSource::kSmbiosTable, "华硕 P8Z77-V LX"},
                      MachineCase{"server-2x6c-smt", BoardNameSource::kDmiAttributes, "美超微 X9DRi-LN4+/X9DR3-LN4+"},
                      MachineCase{"container-proc-only", BoardNameSource::kNone, "unchanged"}),
    [](const auto& info) { return testing::TestName(info.param.fixture); });

// Both sources are present and disagree, so the result shows which one won.
TEST(ReadBoardNameTest, TablePreferredOverAttributes) {
  TempTree tree;
  tree.Write("/sys/class/dmi/id/board_vendor", "Other\n");
  tree.Write("/sys/class/dmi/id/board_name", "Other\n");
  // SMBIOS numbers a structure's strings from 1, so 1 and 2 refer to the maker and the product in
  // the list.
  const auto table =
      SmbiosBuilder().Baseboard(1, 2, {"Gigabyte Technology Co., Ltd.", "Z390 AORUS"}).EndOfTable().Bytes();
  // The table contains zero bytes, so the string is built from iterators; a C string would end at
  // the first zero.
  tree.Write("/sys/firmware/dmi/tables/DMI", std::string(table.begin(), table.end()));
  std::string text;
  EXPECT_EQ(ReadBoardNameFrom(tree.root(), text), BoardNameSource::kSmbiosTable);
  EXPECT_EQ(text, "技嘉 Z390 AORUS");
}

TEST(ReadBoardNameTest, TableWithoutBaseboardFallsBackToAttributes) {
  TempTree tree;
  tree.Write("/sys/class/dmi/id/board_vendor", "LENOVO\n");
  tree.Write("/sys/class/dmi/id/board_name", "20HRCTO1WW\n");
  // A valid table whose one structure before the end marker is type 1, not the baseboard's type 2.
  const auto table = SmbiosBuilder().Add(1, {1}, {"LENOVO"}).EndOfTable().Bytes();
  tree.Write("/sys/firmware/dmi/tables/DMI", std::string(table.begin(), table.end()));
  std::string text, why;
  EXPECT_EQ(ReadBoardNameFrom(tree.root(), text, &why), BoardNameSource::kDmiAttributes);
  EXPECT_EQ(text, "联想 20HRCTO1WW");
  // The reason for passing over the table is reported even though the call succeeded through the
  // attributes.
  EXPECT_NE(why.find("no baseboard"), std::string::npos) << why;
}

// The missing vendor file does not discard the product: the maker counts as empty, hence the
// leading space.
TEST(ReadBoardNameTest, OneAttributeMissingCountsAsEmpty) {
  TempTree tree;
  tree.Write("/sys/class/dmi/id/board_name", "H110M-K\n");
  std::string text, why;
  EXPECT_EQ(ReadBoardNameFrom(tree.root(), text, &why), BoardNameSource::kDmiAttributes);
  EXPECT_EQ(text, " H110M-K");
  EXPECT_NE(why.find("/sys/firmware/dmi/tables/DMI: no such file"), std::string::npos) << why;
}

// The bool form is true for the attribute source as well as for the table, and on false it leaves
// the text alone.
TEST(ReadBoardNameTest, ReadBoardNameReportsWhetherASourceWasRead) {
  std::string text = "kept";
  EXPECT_FALSE(ReadBoardName(FixtureRoot("container-proc-only"), text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(ReadBoardName(FixtureRoot("server-2x6c-smt"), text));
}

}  // namespace
}  // namespace caldera
