// The console options, as the shell hands them over.
#include "main/console_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace caldera {
namespace {

struct OptionsCase {
  const char* name;
  std::vector<const char*> args;
  ConsoleAction action;
  std::optional<uint64_t> count = std::nullopt;
  uint32_t number = 0;
  int64_t lParam = 0;
  const char* badOption = "";
  const char* guiCommandLine = "";
  const char* listen = "127.0.0.1:9757";  // only looked at for --exporter
};

void PrintTo(const OptionsCase& row, std::ostream* out) { *out << row.name; }

class ConsoleOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ConsoleOptionsTest, ParsesActionAndValues) {
  const OptionsCase& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("caldera")};
  for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
  const ConsoleOptions options = ParseConsoleOptions(int(argv.size()), argv.data());
  EXPECT_EQ(options.action, c.action);
  EXPECT_EQ(options.count, c.count);
  EXPECT_EQ(options.messageNumber, c.number);
  EXPECT_EQ(options.messageLParam, c.lParam);
  EXPECT_EQ(options.badOption, c.badOption);
  EXPECT_EQ(options.guiCommandLine, c.guiCommandLine);
  if (options.action == ConsoleAction::kExporter) {
    EXPECT_EQ(options.listen, c.listen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ConsoleOptionsTest,
    ::testing::Values(
        OptionsCase{.name = "Gui", .args = {"-hide"}, .action = ConsoleAction::kRunGui, .guiCommandLine = "-hide"},
        OptionsCase{.name = "Console", .args = {"--console"}, .action = ConsoleAction::kConsole},
        OptionsCase{.name = "Feed", .args = {"--feed"}, .action = ConsoleAction::kFeed},
        OptionsCase{.name = "Exporter", .args = {"--exporter"}, .action = ConsoleAction::kExporter},
        OptionsCase{.name = "ExporterListen", .args = {"--exporter", "--listen", "0.0.0.0:9100"},
                    .action = ConsoleAction::kExporter, .listen = "0.0.0.0:9100"},
        OptionsCase{.name = "ListenFirst", .args = {"--listen", "[::1]:80", "--exporter"},
                    .action = ConsoleAction::kExporter, .listen = "[::1]:80"},
        OptionsCase{.name = "ListenWithoutExporter", .args = {"--listen", "127.0.0.1:1"},
                    .action = ConsoleAction::kBadOption, .badOption = "--listen"},
        OptionsCase{.name = "ListenNotAnAddress", .args = {"--exporter", "--listen", "127.0.0.1:80,0.0.0.0:81"},
                    .action = ConsoleAction::kBadOption, .badOption = "--listen 127.0.0.1:80,0.0.0.0:81"},
        OptionsCase{.name = "ListenMissing", .args = {"--exporter", "--listen"}, .action = ConsoleAction::kBadOption,
                    .badOption = "--listen"},
        OptionsCase{.name = "ExporterAndConsole", .args = {"--exporter", "--console"},
                    .action = ConsoleAction::kBadOption, .badOption = "--console"},
        OptionsCase{.name = "FeedCount", .args = {"--feed", "--count", "2"}, .action = ConsoleAction::kFeed, .count = 2},
        OptionsCase{.name = "CountFirst", .args = {"--count", "3", "--feed"}, .action = ConsoleAction::kFeed, .count = 3},
        OptionsCase{.name = "CountWithoutFeed", .args = {"--count", "2"}, .action = ConsoleAction::kBadOption,
                    .badOption = "--count"},
        OptionsCase{.name = "CountNotANumber", .args = {"--feed", "--count", "x2"},
                    .action = ConsoleAction::kBadOption, .badOption = "--count x2"},
        OptionsCase{.name = "CountNegative", .args = {"--feed", "--count", "-1"},
                    .action = ConsoleAction::kBadOption, .badOption = "--count -1"},
        OptionsCase{.name = "CountMissing", .args = {"--feed", "--count"}, .action = ConsoleAction::kBadOption,
                    .badOption = "--count"},
        OptionsCase{.name = "Message", .args = {"--message", "1325"}, .action = ConsoleAction::kMessage,
                    .number = 1325},
        OptionsCase{.name = "MessageLParam", .args = {"--message", "1330", "4"}, .action = ConsoleAction::kMessage,
                    .number = 1330, .lParam = 4},
        OptionsCase{.name = "MessageNegativeLParam", .args = {"--message", "1330", "-1"},
                    .action = ConsoleAction::kMessage, .number = 1330, .lParam = -1},
        OptionsCase{.name = "MessageMissing", .args = {"--message"}, .action = ConsoleAction::kBadOption,
                    .badOption = "--message"},
        OptionsCase{.name = "MessageNotANumber", .args = {"--message", "toggle"},
                    .action = ConsoleAction::kBadOption, .badOption = "--message toggle"},
        OptionsCase{.name = "MessageTooLarge", .args = {"--message", "4294967296"},
                    .action = ConsoleAction::kBadOption, .badOption = "--message 4294967296"},
        OptionsCase{.name = "TwoActions", .args = {"--console", "--feed"}, .action = ConsoleAction::kBadOption,
                    .badOption = "--feed"},
        OptionsCase{.name = "SensorsJson", .args = {"--sensors", "--json"}, .action = ConsoleAction::kSensors},
        OptionsCase{.name = "JsonWithFeed", .args = {"--feed", "--json"}, .action = ConsoleAction::kBadOption,
                    .badOption = "--json"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
