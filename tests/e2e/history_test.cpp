// The history end to end: the real program's --history over a store in its
// own folder, the CSV read back by Python's csv module, and a hidden run
// whose samples reach the store while it runs and at its exit.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "main/history_keeping_linux.h"
#include "services/history_store_linux.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using caldera::testing::InstallProgramCopy;
using caldera::testing::Program;
using caldera::testing::ReadOnlyFolder;
using caldera::testing::ReadText;
using caldera::testing::ScopedEnvironmentVariable;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using caldera::testing::WriteText;
using namespace std::chrono_literals;

// The program's standard output, and its exit code.
std::pair<std::string, int> Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  // -1 stands for a command that could not be started and, below, for one that did not exit
  // normally, so neither is mistaken for a real exit code.
  if (pipe == nullptr) return {text, -1};
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  // The pipe has been read to its end by now, so the command cannot be stuck writing to a full
  // pipe while pclose waits for it.
  const int status = ::pclose(pipe);
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Python's csv module reads the file strictly and prints what it found.
std::string PythonReading(const std::string& csvPath) {
  // The script parses the whole file before it prints, so a malformed file gives empty output
  // rather than some of the rows. The first line holds the number of columns and of data rows, the
  // second the header, and then comes one line per row, with fields joined by bars.
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    rows = list(csv.reader(f, strict=True))\n"
      "print(len(rows[0]), len(rows) - 1)\n"
      "print('|'.join(rows[0]))\n"
      "for row in rows[1:]: print('|'.join(row))\n";
  WriteText(csvPath + ".py", script);
  return Output("python3 " + csvPath + ".py " + csvPath).first;
}

class HistoryProgramTest : public ::testing::Test {
 protected:
  // The store lies in the config folder beside the program copy, not under XDG_CONFIG_HOME.
  std::string StorePath() const { return programDir_.File("config/history.sqlite"); }
  std::string HistoryCommand(const std::string& options) const {
    // The fixed time zone makes the offset in the output the same on every machine. popen captures
    // standard output only, so the errors go to a file that the tests can read.
    return "TZ=Asia/Shanghai XDG_CONFIG_HOME=" + config_.path() + " " + binary_ + " --history " + options + " 2>" +
           runtime_.File("history-stderr");
  }
  // Writes the store from the test's own process. The readings must not be empty, because the last
  // one's time is passed on, and the tests give them oldest first. The store object goes when the
  // function returns, before the program opens the file.
  void StoreSamples(const std::vector<TimedReading>& readings) {
    std::filesystem::create_directories(programDir_.File("config"));
    auto store = SqliteHistoryStore::OpenForWriting(StorePath(), [](const std::string&) {});
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append(readings, readings.back().time));
  }

  TempFolder runtime_, config_, programDir_;
  // The copy is installed into programDir_, so that folder has to be declared before this member.
  std::string binary_ = InstallProgramCopy(programDir_);
};

// Only two values are set; the others come out as empty fields in the CSV.
TimedReading Reading(int64_t time, float cpu, float memory) {
  TimedReading reading{time, {}};
  reading.values[kHistoryCpu] = cpu;
  reading.values[kHistoryMemoryLoad] = memory;
  return reading;
}

TEST_F(HistoryProgramTest, CsvRoundTripsInPythonsCsvModuleWithTheNamedColumnsAndOneDecimal) {
  const int64_t now = HistoryNow();
  StoreSamples({Reading(now - 100, 48.94f, 37), Reading(now - 98, 51.25f, 38), Reading(now - 20, 60, 39)});
  const auto [csv, code] = Output(HistoryCommand("--csv"));
  ASSERT_EQ(code, 0) << ReadText(runtime_.File("history-stderr"));
  EXPECT_NE(csv.find("\r\n"), std::string::npos) << "RFC 4180 line ends";
  WriteText(runtime_.File("out.csv"), csv);
  const std::string read = PythonReading(runtime_.File("out.csv"));
  std::istringstream lines(read);
  std::string counts, header, first, second, third;
  std::getline(lines, counts);
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  // Seven columns and three data rows, the header not counted.
  EXPECT_EQ(counts, "7 3");
  EXPECT_EQ(header,
            "时间 (time)|CPU (cpu)|显卡 (gpu)|硬盘 (disk)|主板 (board)|CPU使用 (cpu_usage)|内存使用 (memory_load)");
  // Four columns without a value lie between the CPU temperature and the memory load, which makes
  // five bars in a row.
  EXPECT_TRUE(first.ends_with("|48.9|||||37.0")) << first;
  // 51.25 is exact in binary and lies halfway between 51.2 and 51.3, so either way of rounding is
  // accepted.
  EXPECT_TRUE(second.ends_with("|51.2|||||38.0") || second.ends_with("|51.3|||||38.0")) << second;
  // The date, a separator and the time fill 10 + 1 + 8 = 19 characters. The next seven are the
  // offset and the bar that ends the field.
  EXPECT_EQ(first.substr(19, 7), "+08:00|") << "local time with its offset: " << first;
}

TEST_F(HistoryProgramTest, LongRangesArePerMinuteWithMinimumAverageAndMaximum) {
  // Two samples 2 s apart in one minute, two hours ago, whatever the clock.
  const int64_t minute = (HistoryNow() - 7200) / 60 * 60;
  // Dividing and multiplying by 60 drops the seconds, so both samples fall in the same minute. If
  // the clock reads 100000, the minute starts at 92760 and the samples are at 92770 and 92772.
  StoreSamples({Reading(minute + 10, 40, 30), Reading(minute + 12, 50, 30)});
  const auto [hour, hourCode] = Output(HistoryCommand("--csv --since 1h"));
  EXPECT_EQ(hourCode, 0);
  // A single line end means that only the header was printed.
  EXPECT_EQ(std::count(hour.begin(), hour.end(), '\n'), 1) << "the samples are older than an hour:\n" << hour;
  const auto [week, weekCode] = Output(HistoryCommand("--json --since 7d"));
  EXPECT_EQ(weekCode, 0);
  EXPECT_NE(week.find("\"perMinute\":true"), std::string::npos) << week;
  // The two samples of 40 and 50 become one row whose average is 45.
  EXPECT_NE(week.find("\"cpu_min\":40.0,\"cpu_avg\":45.0,\"cpu_max\":50.0"), std::string::npos) << week;
}

// A portable copy on read-only media: its config folder holds the settings
// and the store alone, without the -shm file SQLite cannot create there.
// --history lists the store all the same.
TEST_F(HistoryProgramTest, AStoreInAReadOnlyFolderIsListed) {
  const int64_t now = HistoryNow();
  StoreSamples({Reading(now - 10, 48.9f, 37), Reading(now - 8, 51.2f, 38)});
  WriteText(programDir_.File("config/caldera.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera/>\n");
  // Makes sure that the writer left no -shm file behind, since with one in place the test would
  // not cover the case it is meant for.
  ASSERT_FALSE(std::filesystem::exists(StorePath() + "-shm"));
  // The folder is locked only after the store and the settings have been written into it.
  ReadOnlyFolder readOnly(programDir_.File("config"));
  ASSERT_TRUE(readOnly.ready());
  const auto [csv, code] = Output(HistoryCommand("--csv"));
  ASSERT_EQ(code, 0) << ReadText(runtime_.File("history-stderr"));
  // The header and two samples make three lines.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
  EXPECT_NE(csv.find(",48.9,,,,,37.0\r\n"), std::string::npos) << csv;
}

TEST_F(HistoryProgramTest, WithoutAStoreItSaysSo) {
  const auto [text, code] = Output(HistoryCommand(""));
  EXPECT_EQ(code, 1);
  EXPECT_NE(ReadText(runtime_.File("history-stderr")).find("没有历史记录"), std::string::npos);
}

// A hidden run with a one-second flush period: --history reads its samples
// while it runs, and the exit writes the rest.
TEST_F(HistoryProgramTest, AHiddenRunKeepsItsSamplesWhileItRunsAndAtItsExit) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
  ::chmod(runtime_.path().c_str(), 0700);
  caldera::testing::MarkGraphicsTipSeen(config_);
  const std::string stderrPath = runtime_.File("program-stderr");
  // The run uses the installed copy, so the store it writes is the one that HistoryCommand reads.
  Program program({"-hide"},
                  {{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                   {"XDG_CONFIG_HOME", config_.path().c_str()},
                   {"CALDERA_HISTORY_FLUSH_MS", "1000"},
                   {"QT_QPA_PLATFORM", nullptr},
                   {"WAYLAND_DISPLAY", nullptr}},
                  stderrPath, binary_);
  // The header is taken off the line count. Output without any line gives -1, which simply keeps
  // the wait below going.
  const auto rows = [&] {
    const std::string csv = Output(HistoryCommand("--csv")).first;
    return std::count(csv.begin(), csv.end(), '\n') - 1;
  };
  ASSERT_TRUE(WaitUntil([&] { return rows() >= 2; }, 30s)) << ReadText(stderrPath);
  // Counted before the signal, as the figure that the store must not fall below after the exit.
  // The exit may find nothing left to write, so an equal count passes too.
  const auto whileRunning = rows();
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitExit(), 0) << ReadText(stderrPath);
  EXPECT_GE(rows(), whileRunning);
  caldera::testing::ExpectNoSanitizerReport(stderrPath);
}

TEST_F(HistoryProgramTest, SwitchedOffTheRunWritesNoStore) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
  ::chmod(runtime_.path().c_str(), 0700);
  caldera::testing::MarkGraphicsTipSeen(config_);
  std::filesystem::create_directories(programDir_.File("config"));
  // The settings file has to be there before the program starts.
  WriteText(
      programDir_.File("config/caldera.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera><More><History Enabled=\"false\"/></More></Caldera>\n");
  const std::string stderrPath = runtime_.File("program-stderr");
  Program program({"-hide"},
                  {{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                   {"XDG_CONFIG_HOME", config_.path().c_str()},
                   {"CALDERA_HISTORY_FLUSH_MS", "200"},
                   {"QT_QPA_PLATFORM", nullptr},
                   {"WAYLAND_DISPLAY", nullptr}},
                  stderrPath, binary_);
  // Four seconds are twenty flush periods of 200 ms, so a missing store is not just a late one.
  std::this_thread::sleep_for(4s);
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitExit(), 0) << ReadText(stderrPath);
  // Checked after the exit, because the exit is another moment at which samples would be written.
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

}  // namespace
}  // namespace caldera
