// The console options, as the shell hands them over.
#include "main/console_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace caldera {
namespace {

// Feeds a table of command lines to ParseConsoleOptions and compares the returned ConsoleOptions
// with what each row expects. An OptionsCase holds the arguments, the action they should give and
// the values or refusal message that go with it; a field the row leaves out keeps its default and
// is still compared, apart from listen. A refused line must therefore come back without partial
// results: --message 1330 abc expects message number 0, not 1330. The test body builds an argv
// from the row, parses it once and checks field by field, so rows share no state.
struct OptionsCase {
  // Rows use designated initializers, which C++20 accepts only in declaration order, so moving a
  // field here breaks the rows that name it.
  const char* name;
  std::vector<const char*> args;
  ConsoleAction action;
  // Empty means that no --count was taken. Zero can't stand for that, because the refusal message
  // names 0 as a valid count.
  std::optional<uint64_t> count = std::nullopt;
  // As wide as the accepted range: 4294967295 is the largest message number the refusal text
  // allows, and 4294967296 is refused instead of wrapping to 0.
  uint32_t number = 0;
  // Also the value expected when the LPARAM is left out: --message 1325 gives 0, so this field
  // alone does not tell an omitted LPARAM from a typed 0.
  int64_t lParam = 0;
  const char* error = "";  // the message printed for a refused command line
  // A single leading dash does not make a console option: -hide selects the GUI and is passed on
  // as written, while --fed is refused as unknown.
  const char* guiCommandLine = "";
  const char* listen = "127.0.0.1:9757";  // only looked at for --exporter
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// OptionsCase; without it a failing row would be printed as raw bytes.
void PrintTo(const OptionsCase& row, std::ostream* out) { *out << row.name; }

// Joins adjacent string literals at compile time, so value must itself be a literal; a const char*
// variable would not compile. The quotes around it are part of the expected text, and the two
// bounds are those of int64_t.
#define CALDERA_BAD_LPARAM(value)                                   \
  "caldera: --message 的LPARAM \"" value                            \
  "\" 无效, 应为 -9223372036854775808 到 9223372036854775807 " \
  "之间的整数。用法见 caldera --help\n"
constexpr const char* kBadLParamAbc = CALDERA_BAD_LPARAM("abc");
// Starts with a valid 3, yet the text after it makes the whole argument invalid; a parser that
// stopped at the first non-digit would give 3.
constexpr const char* kBadLParam3x = CALDERA_BAD_LPARAM("3x");
// One more than INT64_MAX, the smallest positive value that no longer fits; it has to be refused,
// not clamped or wrapped to a negative number.
constexpr const char* kBadLParamPastInt64 = CALDERA_BAD_LPARAM("9223372036854775808");
#undef CALDERA_BAD_LPARAM

class ConsoleOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ConsoleOptionsTest, ParsesActionAndValues) {
  const OptionsCase& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("caldera")};
  for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
  // argc counts the program name as well, so --feed --count 2 is passed as 4. Unlike main's argv,
  // this one has no null pointer after the last argument, which means the parser must stop at
  // argc.
  const ConsoleOptions options = ParseConsoleOptions(int(argv.size()), argv.data());
  EXPECT_EQ(options.action, c.action);
  EXPECT_EQ(options.count, c.count);
  EXPECT_EQ(options.messageNumber, c.number);
  EXPECT_EQ(options.messageLParam, c.lParam);
  EXPECT_EQ(options.error, c.error);
  EXPECT_EQ(options.guiCommandLine, c.guiCommandLine);
  if (options.action == ConsoleAction::kExporter) {
    EXPECT_EQ(options.listen, c.listen);
  }
}

// Options may come in either order, as ListenFirst and CountFirst show, so whether --listen or
// --count fits the action can be decided only after the whole line is read. A negative number in a
// value's place is read as that value: -1 is a valid LPARAM but an invalid count. When two actions
// clash, the message names the later one first. The rows with --json, --csv and --since check
// acceptance or refusal only, since no field here holds those settings. Each name becomes part of
// a test name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Options, ConsoleOptionsTest,
    ::testing::Values(
        OptionsCase{.name = "Gui", .args = {"-hide"}, .action = ConsoleAction::kRunGui, .guiCommandLine = "-hide"},
        OptionsCase{.name = "Console", .args = {"--console"}, .action = ConsoleAction::kConsole},
        OptionsCase{.name = "Feed", .args = {"--feed"}, .action = ConsoleAction::kFeed},
        OptionsCase{.name = "Exporter", .args = {"--exporter"}, .action = ConsoleAction::kExporter},
        OptionsCase{.name = "ExporterListen",
                    .args = {"--exporter", "--listen", "0.0.0.0:9100"},
                    .action = ConsoleAction::kExporter,
                    .listen = "0.0.0.0:9100"},
        OptionsCase{.name = "ListenFirst",
                    .args = {"--listen", "[::1]:80", "--exporter"},
                    .action = ConsoleAction::kExporter,
                    .listen = "[::1]:80"},
        OptionsCase{.name = "ListenWithoutExporter",
                    .args = {"--listen", "127.0.0.1:1"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --listen 只能与 --exporter 一起使用。用法见 caldera --help\n"},
        OptionsCase{.name = "ListenNotAnAddress",
                    .args = {"--exporter", "--listen", "127.0.0.1:80,0.0.0.0:81"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --listen 的监听地址 \"127.0.0.1:80,0.0.0.0:81\" 无效, 应为 IPv4 地址:端口 或 "
                             "[IPv6 地址]:端口。"
                             "用法见 caldera --help\n"},
        OptionsCase{.name = "ListenMissing",
                    .args = {"--exporter", "--listen"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --listen 后面缺少监听地址。用法见 caldera --help\n"},
        OptionsCase{.name = "ExporterAndConsole",
                    .args = {"--exporter", "--console"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --console 不能与 --exporter 同时使用。用法见 caldera --help\n"},
        OptionsCase{
            .name = "FeedCount", .args = {"--feed", "--count", "2"}, .action = ConsoleAction::kFeed, .count = 2},
        OptionsCase{
            .name = "CountFirst", .args = {"--count", "3", "--feed"}, .action = ConsoleAction::kFeed, .count = 3},
        OptionsCase{.name = "CountWithoutFeed",
                    .args = {"--count", "2"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --count 只能与 --feed 一起使用。用法见 caldera --help\n"},
        OptionsCase{.name = "CountNotANumber",
                    .args = {"--feed", "--count", "x2"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --count 的记录数 \"x2\" 无效, 应为 0 或更大的整数。用法见 caldera --help\n"},
        OptionsCase{.name = "CountNegative",
                    .args = {"--feed", "--count", "-1"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --count 的记录数 \"-1\" 无效, 应为 0 或更大的整数。用法见 caldera --help\n"},
        OptionsCase{.name = "CountMissing",
                    .args = {"--feed", "--count"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --count 后面缺少记录数。用法见 caldera --help\n"},
        OptionsCase{
            .name = "Message", .args = {"--message", "1325"}, .action = ConsoleAction::kMessage, .number = 1325},
        OptionsCase{.name = "MessageLParam",
                    .args = {"--message", "1330", "4"},
                    .action = ConsoleAction::kMessage,
                    .number = 1330,
                    .lParam = 4},
        OptionsCase{.name = "MessageNegativeLParam",
                    .args = {"--message", "1330", "-1"},
                    .action = ConsoleAction::kMessage,
                    .number = 1330,
                    .lParam = -1},
        OptionsCase{.name = "MessageLParamNotANumber",
                    .args = {"--message", "1330", "abc"},
                    .action = ConsoleAction::kBadOption,
                    .error = kBadLParamAbc},
        OptionsCase{.name = "MessageLParamTrailingText",
                    .args = {"--message", "1330", "3x"},
                    .action = ConsoleAction::kBadOption,
                    .error = kBadLParam3x},
        OptionsCase{.name = "MessageLParamPastInt64",
                    .args = {"--message", "1330", "9223372036854775808"},
                    .action = ConsoleAction::kBadOption,
                    .error = kBadLParamPastInt64},
        OptionsCase{.name = "MessageLParamLowest",
                    .args = {"--message", "1330", "-9223372036854775808"},
                    .action = ConsoleAction::kMessage,
                    .number = 1330,
                    .lParam = INT64_MIN},
        OptionsCase{.name = "MessageLParamTheProgramIgnores",
                    .args = {"--message", "1330", "9"},
                    .action = ConsoleAction::kMessage,
                    .number = 1330,
                    .lParam = 9},
        OptionsCase{.name = "MessageExtraArgument",
                    .args = {"--message", "1325", "1", "2"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: 多余的参数 \"2\"。用法见 caldera --help\n"},
        OptionsCase{.name = "FeedExtraArgument",
                    .args = {"--feed", "/tray"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: 多余的参数 \"/tray\"。用法见 caldera --help\n"},
        OptionsCase{.name = "MessageMissing",
                    .args = {"--message"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --message 后面缺少消息号。用法见 caldera --help\n"},
        OptionsCase{.name = "MessageNotANumber",
                    .args = {"--message", "toggle"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --message 的消息号 \"toggle\" 无效, 应为 0 到 4294967295 之间的整数。"
                             "用法见 caldera --help\n"},
        OptionsCase{.name = "MessageTooLarge",
                    .args = {"--message", "4294967296"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --message 的消息号 \"4294967296\" 无效, 应为 0 到 4294967295 之间的整数。"
                             "用法见 caldera --help\n"},
        OptionsCase{.name = "TwoActions",
                    .args = {"--console", "--feed"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --feed 不能与 --console 同时使用。用法见 caldera --help\n"},
        OptionsCase{.name = "SensorsJson", .args = {"--sensors", "--json"}, .action = ConsoleAction::kSensors},
        OptionsCase{.name = "History", .args = {"--history"}, .action = ConsoleAction::kHistory},
        OptionsCase{.name = "HistorySinceCsv",
                    .args = {"--history", "--since", "30d", "--csv"},
                    .action = ConsoleAction::kHistory},
        OptionsCase{
            .name = "HistorySinceUnknown",
            .args = {"--history", "--since", "2w"},
            .action = ConsoleAction::kBadOption,
            .error = "caldera: --since 的时间范围 \"2w\" 无效, 应为 1h、24h、7d 或 30d。用法见 caldera --help\n"},
        OptionsCase{.name = "HistoryCsvAndJson",
                    .args = {"--history", "--csv", "--json"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --csv 不能与 --json 同时使用。用法见 caldera --help\n"},
        OptionsCase{.name = "CsvWithoutHistory",
                    .args = {"--sensors", "--csv"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --csv 只能与 --history 一起使用。用法见 caldera --help\n"},
        OptionsCase{.name = "JsonWithFeed",
                    .args = {"--feed", "--json"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --json 只能与 --sensors 或 --history 一起使用。用法见 caldera --help\n"},
        OptionsCase{.name = "Unknown",
                    .args = {"--fed"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: 未知选项 --fed。用法见 caldera --help\n"},
        OptionsCase{.name = "CountWithMessage",
                    .args = {"--message", "1325", "--count", "1"},
                    .action = ConsoleAction::kBadOption,
                    .error = "caldera: --count 只能与 --feed 一起使用。用法见 caldera --help\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
