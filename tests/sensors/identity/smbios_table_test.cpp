/*
 * Runs the baseboard search over SMBIOS tables held in memory. A builder assembles most of them,
 * so that a row can bend one detail: a string number, a formatted length or the place where the
 * bytes stop. The last two tests use a recorded table, first whole and then cut at every length.
 * Two outcomes are kept apart: no value when no baseboard structure could be read, and a value
 * with empty strings when the structure is there but its strings are not.
 */
#include "sensors/identity/smbios_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/sensors/identity/smbios_builder.h"
#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

using testing::SmbiosBuilder;

// Takes 33 bytes: 4 of header, 6 formatted, 22 for three strings with their terminators, and the
// closing zero. The walker has to step over exactly these to land on the structure that a row puts
// next.
const SmbiosBuilder kBios = SmbiosBuilder().Add(0, {1, 2, 0, 0xf0, 3, 0x0f}, {"Vendor", "1.0", "01/01/2020"});

struct WalkCase {
  const char* name;
  std::vector<uint8_t> table;
  std::optional<BaseboardStrings> want;
};

void PrintTo(const WalkCase& row, std::ostream* out) { *out << row.name; }

class FindBaseboardTest : public ::testing::TestWithParam<WalkCase> {};

// String numbers count from 1, and 0 refers to no string. In the set {"B85M", "ASRock"}, maker 2
// and product 1 give "ASRock" and "B85M"; number 3 in a set of two gives "".
TEST_P(FindBaseboardTest, Walks) { EXPECT_EQ(FindBaseboard(GetParam().table), GetParam().want); }

// The builder's methods change the object they are called on, so the shared const kBios has to be
// copied before a row can extend it.
SmbiosBuilder Then(SmbiosBuilder b) { return b; }

// The cut rows rest on counted bytes. A baseboard has 15 bytes before its strings, 4 of header and
// 11 formatted. Ten bytes after kBios therefore end inside the formatted area, while 15 + 2 + 1
// keeps "M", its zero and a bare "P". In tail_of_five the length byte 5 admits a maker number, 1,
// but no string follows it.
INSTANTIATE_TEST_SUITE_P(
    Tables, FindBaseboardTest,
    ::testing::Values(
        WalkCase{"after_other_structures",
                 Then(kBios)
                     .Add(1, {1, 2}, {"Maker", "Model"})
                     .Baseboard(1, 2, {"ASUSTeK COMPUTER INC.", "P8Z77"})
                     .EndOfTable()
                     .Bytes(),
                 BaseboardStrings{"ASUSTeK COMPUTER INC.", "P8Z77"}},
        WalkCase{"structure_without_strings_before",
                 SmbiosBuilder().Add(32, {0, 0, 0, 0, 0, 0, 0}, {}).Baseboard(2, 1, {"B85M", "ASRock"}).Bytes(),
                 BaseboardStrings{"ASRock", "B85M"}},
        WalkCase{"maker_index_zero", Then(kBios).Baseboard(0, 1, {"P"}).Bytes(), BaseboardStrings{"", "P"}},
        WalkCase{"index_past_strings", Then(kBios).Baseboard(3, 2, {"M", "P"}).Bytes(), BaseboardStrings{"", "P"}},
        WalkCase{"no_strings_at_all", Then(kBios).Baseboard(1, 2, {}).Bytes(), BaseboardStrings{"", ""}},
        // formatted length 5: the maker byte is there, the product byte is not
        WalkCase{"short_formatted_area", SmbiosBuilder().Add(2, {1}, {"M", "P"}).EndOfTable().Bytes(),
                 BaseboardStrings{"M", ""}},
        WalkCase{"first_baseboard_wins",
                 SmbiosBuilder().Baseboard(1, 2, {"A", "1"}).Baseboard(1, 2, {"B", "2"}).Bytes(),
                 BaseboardStrings{"A", "1"}},
        WalkCase{"latin1_strings", SmbiosBuilder().Baseboard(1, 2, {"Fa\xE7on", "X"}).EndOfTable().Bytes(),
                 BaseboardStrings{"Fa\xC3\xA7on", "X"}},
        WalkCase{"end_of_table_first", Then(kBios).EndOfTable().Baseboard(1, 2, {"M", "P"}).Bytes(), std::nullopt},
        WalkCase{"no_baseboard", Then(kBios).Add(1, {1}, {"S"}).EndOfTable().Bytes(), std::nullopt},
        // the baseboard's formatted area runs past the end
        WalkCase{"truncated_baseboard", Then(kBios).Baseboard(1, 2, {"M", "P"}).Prefix(kBios.Bytes().size() + 10),
                 std::nullopt},
        // the last string has no terminator: it is not a string
        WalkCase{"unterminated_product", SmbiosBuilder().Baseboard(1, 2, {"M", "P"}).Prefix(15 + 2 + 1),
                 BaseboardStrings{"M", ""}},
        WalkCase{"four_bytes", SmbiosBuilder().Raw({2, 4, 0, 0}).Bytes(), std::nullopt},
        WalkCase{"empty", {}, std::nullopt},
        // four bytes or fewer after a structure end the walk; five are walked
        WalkCase{"tail_of_four", Then(kBios).Raw({2, 4, 0, 0}).Bytes(), std::nullopt},
        WalkCase{"tail_of_five", Then(kBios).Raw({2, 5, 0, 0, 1}).Bytes(), BaseboardStrings{"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindBaseboardTest, RecordedTable) {
  std::ifstream in(testing::FixturePath("desktop-i7-4c8t") / "sys/firmware/dmi/tables/DMI", std::ios::binary);
  const std::vector<uint8_t> table{std::istreambuf_iterator<char>(in), {}};
  // A file that cannot be opened gives an empty vector, not an error, so this tells a missing
  // recording from a failed search.
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(FindBaseboard(table), (BaseboardStrings{"ASUSTeK COMPUTER INC.", "P8Z77-V LX"}));
}

TEST(FindBaseboardTest, EveryPrefixOfRecordedTableIsSafe) {
  std::ifstream in(testing::FixturePath("desktop-i7-4c8t") / "sys/firmware/dmi/tables/DMI", std::ios::binary);
  const std::vector<uint8_t> table{std::istreambuf_iterator<char>(in), {}};
  // Both ends count: n = 0 is the empty table and n = table.size() the whole one.
  for (std::size_t n = 0; n <= table.size(); ++n) {
    // Copied so the sanitizers see the exact end of each prefix.
    const std::vector<uint8_t> prefix(table.begin(), table.begin() + std::ptrdiff_t(n));
    const auto board = FindBaseboard(prefix);
    // a string cut by the end of the table is never taken in part
    if (!board) continue;
    // Either string may be missing at a given cut, but half a string fails. Printing n names the
    // cut that broke the rule.
    EXPECT_TRUE(board->manufacturer.empty() || board->manufacturer == "ASUSTeK COMPUTER INC.") << n;
    EXPECT_TRUE(board->product.empty() || board->product == "P8Z77-V LX") << n;
  }
}

}  // namespace
}  // namespace caldera
