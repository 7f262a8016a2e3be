/*
 * Checks how ParseCommandLine turns a command line into three flags, one table row per line, and
 * then that ApplyCommandLine copies such flags into RunState. The rows show that -hide counts only
 * as the whole line, in either letter case, while /tray is found anywhere in it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct CommandLineCase {
  const char* line;
  // Filled by position in the table, so the member order of CommandLineFlags decides what each row
  // means.
  CommandLineFlags want;
};

// GoogleTest finds this through the row's namespace; without it a failing row would be printed as
// raw bytes.
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << '"' << row.line << '"'; }

class ParseCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLineTest, SetsFlags) {
  const CommandLineCase& c = GetParam();
  const CommandLineFlags got = ParseCommandLine(c.line);
  // Compared one by one so that a failure names the flag; the quotes make a leading space, as in "
  // -hide", visible.
  EXPECT_EQ(got.hiddenMode, c.want.hiddenMode) << '"' << c.line << '"';
  EXPECT_EQ(got.showMainWindow, c.want.showMainWindow) << '"' << c.line << '"';
  EXPECT_EQ(got.floatFromCommandLine, c.want.floatFromCommandLine) << '"' << c.line << '"';
}

// {hiddenMode, showMainWindow, floatFromCommandLine}
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLineTest,
    ::testing::Values(CommandLineCase{"", {false, true, false}}, CommandLineCase{"-hide", {true, true, false}},
                      CommandLineCase{"-HIDE", {true, true, false}}, CommandLineCase{"-Hide", {true, true, false}},
                      CommandLineCase{"-hide more", {false, true, false}},
                      CommandLineCase{" -hide", {false, true, false}}, CommandLineCase{"/tray", {false, false, false}},
                      CommandLineCase{"/TRAY", {false, false, false}},
                      CommandLineCase{"/tray /showflowwindow", {false, false, true}},
                      CommandLineCase{"/Tray /ShowFlowWindow", {false, false, true}},
                      // The first six characters are skipped before looking for the second option.
                      CommandLineCase{"/tray/showflowwindow", {false, false, false}},
                      CommandLineCase{"/tray  /showflowwindow", {false, false, true}},
                      CommandLineCase{"/showflowwindow", {false, true, false}},
                      // Only the text after "/tray" and its separator position counts.
                      CommandLineCase{"/showflowwindow /tray", {false, false, false}},
                      CommandLineCase{"/tray x /showflowwindow", {false, false, true}},
                      CommandLineCase{"-hide /tray", {false, false, false}},
                      CommandLineCase{"x/tray", {false, false, false}}, CommandLineCase{"/tra", {false, true, false}}));

TEST(ApplyCommandLineTest, CopiesEveryFlag) {
  RunState run;
  // Neighbouring flags differ, so a copy that mixed up two neighbours would fail.
  ApplyCommandLine({true, false, true}, run);
  EXPECT_TRUE(run.hiddenMode);
  EXPECT_FALSE(run.showMainWindow);
  EXPECT_TRUE(run.floatFromCommandLine);
}

}  // namespace
}  // namespace caldera
