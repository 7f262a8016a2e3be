/*
 * Compares two string helpers with literal results: one deletes spaces in pairs, the other widens
 * Latin-1 bytes to UTF-8.
 */
#include "sensors/identity/identity_text.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct TextCase {
  const char* input;
  const char* want;
};

void PrintTo(const TextCase& row, std::ostream* out) { *out << '"' << row.input << '"'; }

class RemoveDoubleSpacesTest : public ::testing::TestWithParam<TextCase> {};

// A pair is deleted, not shrunk to one space, so parity decides: five spaces keep one, four leave
// none.
TEST_P(RemoveDoubleSpacesTest, RemovesPairsLeftToRight) {
  EXPECT_EQ(RemoveDoubleSpaces(GetParam().input), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Runs, RemoveDoubleSpacesTest,
                         ::testing::Values(TextCase{"a  b", "ab"}, TextCase{"a   b", "a b"}, TextCase{"a    b", "ab"},
                                           TextCase{"a     b", "a b"}, TextCase{"a b", "a b"}, TextCase{"  ", ""},
                                           TextCase{"   ", " "}, TextCase{"", ""}, TextCase{"a\t\tb", "a\t\tb"}));

TEST(Latin1ToUtf8Test, TakesEachByteAsOneCharacter) {
  EXPECT_EQ(Latin1ToUtf8("ASRock"), "ASRock");
  // 0xE7 needs two bytes: its top two bits give 0xC3, its low six give 0xA7.
  EXPECT_EQ(Latin1ToUtf8("Fa\xE7on \xFF"), "Fa\xC3\xA7on \xC3\xBF");
  // Bytes that look like UTF-8 are still single characters each.
  EXPECT_EQ(Latin1ToUtf8("\xC3\xA9"), "\xC3\x83\xC2\xA9");
}

}  // namespace
}  // namespace caldera
