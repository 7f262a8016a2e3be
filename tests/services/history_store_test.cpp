// The history store over real SQLite files: the kinds of store a user may
// have when the program starts, the row bounds, and a writer killed while
// it writes.
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "services/history_store_linux.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using caldera::testing::ReadOnlyFolder;
using caldera::testing::TempFolder;
using caldera::testing::WriteText;

// Runs the SQLite history store on real files and checks what is left on disk. Most tests open a
// store for writing, append runs of samples, close it, and then look through a reader or plain
// SQL, so that they see what a later start of the program would see. The table test goes through
// the states a file can be in at start; the others cover faults, row bounds and a killed writer.
// Sample times are built from kStart, which lies 20 s after a full minute (60 × 28,333,333 + 20),
// and the expected minute rows depend on that.
constexpr int64_t kStart = 1'700'000'000;

// Sets CPU and memory load alone. The tests of absent values rely on GPU and board staying unset.
TimedReading ReadingAt(int64_t time, float cpu = 48.9f) {
  TimedReading reading{time, {}};
  reading.values[kHistoryCpu] = cpu;
  reading.values[kHistoryMemoryLoad] = 37;
  return reading;
}

std::vector<TimedReading> ReadingsAt(const std::vector<int64_t>& times) {
  std::vector<TimedReading> readings;
  for (const int64_t t : times) readings.push_back(ReadingAt(t));
  return readings;
}

// Two-second samples from `from`, `count` of them.
std::vector<TimedReading> SampleRun(int64_t from, int count, int64_t step = 2) {
  std::vector<TimedReading> readings;
  // CPU goes round from 40 to 59: i = 19 gives 59 and i = 20 gives 40 again.
  for (int i = 0; i < count; ++i) readings.push_back(ReadingAt(from + step * i, float(40 + i % 20)));
  return readings;
}

// Returns void because ASSERT_EQ needs that; a failed open ends this helper but not the test that
// called it. sqlite3_free accepts null, so the error text needs no check.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The -1 stays when the query cannot be prepared or gives no row, so a failure never looks like a
// count of 0. Opening read-only keeps the check from creating or changing the file it looks at.
int64_t SqlNumber(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

// A layout 1 store, from before the minutes were kept: raw samples only.
void MakeLayoutOneStore(const std::string& path, const std::vector<int64_t>& times) {
  // The version number is what marks the file as layout 1, and there is no minutes table. The
  // state row repeats the sequence, time and segment of the last sample, so the two have to be
  // kept in step; times must not be empty, because its last entry is used.
  std::string sql =
      "PRAGMA user_version = 1;"
      "CREATE TABLE samples(seq INTEGER PRIMARY KEY, time INTEGER NOT NULL, segment INTEGER NOT NULL, cpu REAL,"
      " gpu REAL, disk REAL, board REAL, cpu_usage REAL, memory_load REAL);"
      "CREATE INDEX samples_by_time ON samples(time);"
      "CREATE TABLE state(id INTEGER PRIMARY KEY CHECK (id = 1), seq INTEGER NOT NULL, time INTEGER NOT NULL,"
      " segment INTEGER NOT NULL);";
  int64_t seq = 0;
  for (const int64_t t : times) {
    ++seq;
    sql += "INSERT INTO samples(seq, time, segment, cpu) VALUES (" + std::to_string(seq) + ", " + std::to_string(t) +
           ", 1, " + std::to_string(40 + seq) + ");";
  }
  sql += "INSERT INTO state VALUES (1, " + std::to_string(seq) + ", " + std::to_string(times.back()) + ", 1);";
  Sql(path, sql);
}

// One state of the file at start and what must come of it. With writes false, the segments, gaps
// and minutes are not looked at, since the test returns before it reads the store back.
struct StoreCase {
  const char* name;
  std::function<void(const std::string& path)> prepare;
  std::vector<int64_t> appended;  // written after the store is opened
  bool writes;                    // the appended samples are stored
  int notices;                    // lines on the terminal
  int brokenCopies;               // damaged files moved aside
  std::vector<int64_t> segments;  // of the stored samples, in order
  int gaps;                       // drawn between the stored samples
  int minutes;                    // minute rows
};

class HistoryStoreTable : public ::testing::TestWithParam<StoreCase> {};

TEST_P(HistoryStoreTable, OpensAppendsAndReadsBack) {
  const StoreCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File("state/caldera/history.sqlite");
  std::filesystem::create_directories(folder.File("state/caldera"));
  if (c.prepare) c.prepare(path);
  std::vector<std::string> notices;
  {
    // The scope closes the writer before anything is checked, so the reader finds what a finished
    // run left behind. A store that did not open counts as not appended.
    auto store = SqliteHistoryStore::OpenForWriting(path, [&](const std::string& line) { notices.push_back(line); });
    const bool appended = store && store->Append(ReadingsAt(c.appended), c.appended.back());
    EXPECT_EQ(appended, c.writes);
  }
  EXPECT_EQ(int(notices.size()), c.notices) << (notices.empty() ? "" : notices[0]);
  for (int n = 1; n <= c.brokenCopies; ++n) {
    EXPECT_TRUE(std::filesystem::exists(BrokenHistoryCopyPath(path, n))) << n;
  }
  // Copies are numbered from 1, so a look at the number after the last expected one makes the
  // count exact.
  EXPECT_FALSE(std::filesystem::exists(BrokenHistoryCopyPath(path, c.brokenCopies + 1)));
  if (!c.writes) return;
  const auto reader = SqliteHistoryStore::OpenForReading(path);
  ASSERT_TRUE(reader);
  // Twice kStart lies far beyond every time in the table, so the range takes in all samples.
  const std::vector<StoredSample> samples = reader->Samples(0, kStart * 2);
  std::vector<int64_t> segments;
  int gaps = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    segments.push_back(samples[i].stamp.segment);
    if (i > 0) {
      // The sequence must rise even where the time falls, as in ClockSetBack; it is what gives the
      // samples their order.
      EXPECT_GT(samples[i].stamp.seq, samples[i - 1].stamp.seq);
      gaps += IsHistoryGap(samples[i - 1].stamp, samples[i].stamp);
    }
  }
  EXPECT_EQ(segments, c.segments);
  EXPECT_EQ(gaps, c.gaps);
  EXPECT_EQ(int(reader->Minutes(0, kStart * 2).size()), c.minutes);
  // Checked for every case that writes, so a layout 1 file must also have been brought up to the
  // current version.
  EXPECT_EQ(SqlNumber(path, "PRAGMA user_version"), kHistoryLayoutVersion);
}

// In GapAcrossASuspend the two pairs are 298 s apart: one gap and two minutes, but still one
// segment. In ClockSetBack the time falls by 62 s, which starts segment 2 and counts as a gap.
// SameSecondTwice shows that a time which merely fails to advance does the same, and that minute
// rows are kept per segment: both samples share a minute, yet two rows are expected.
const StoreCase kStoreCases[] = {
    {"Empty", nullptr, {kStart, kStart + 2, kStart + 4}, true, 0, 0, {1, 1, 1}, 0, 1},
    {"GapAcrossASuspend", nullptr, {kStart, kStart + 2, kStart + 300, kStart + 302}, true, 0, 0, {1, 1, 1, 1}, 1, 2},
    {"ClockSetBack", nullptr, {kStart + 60, kStart + 62, kStart, kStart + 2}, true, 0, 0, {1, 1, 2, 2}, 1, 2},
    {"SameSecondTwice", nullptr, {kStart, kStart}, true, 0, 0, {1, 2}, 1, 2},
    {"CorruptFile",
     [](const std::string& path) { WriteText(path, std::string(8192, 'x')); },
     {kStart},
     true,
     1,
     1,
     {1},
     0,
     1},
    {"DamagedPages",
     [](const std::string& path) {
       {
         // An inner scope again, as the store has to be closed before its file is read and
         // overwritten. The 2000 samples end at kStart - 2, so the times go on forward from there.
         auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
         store->Append(SampleRun(kStart - 4000, 2000), kStart);
       }
       std::string bytes = caldera::testing::ReadText(path);
       // Begins at byte 4296 and overwrites 64 bytes in every further 4096. The first 4096 bytes
       // stay whole, SQLite's file header among them, so the file still looks like a database and
       // the damage has to be found deeper in, unlike in CorruptFile.
       for (std::size_t i = 4096 + 200; i < bytes.size(); i += 4096) bytes.replace(i, 64, std::string(64, '\x5a'));
       WriteText(path, bytes);
     },
     {kStart},
     true,
     1,
     1,
     {1},
     0,
     1},
    {"OlderLayoutMigrated",
     [](const std::string& path) {
       // With the appended kStart the steps are 2, 58 and 60 s; the last two count as gaps. The
       // samples fall in three minutes, so the three expected rows include minutes made from the
       // old samples, which had none.
       MakeLayoutOneStore(path, {kStart - 120, kStart - 118, kStart - 60});
     },
     {kStart},
     true,
     0,
     0,
     {1, 1, 1, 1},
     2,
     3},
    {"NewerLayoutLeftAlone",
     [](const std::string& path) { Sql(path, "PRAGMA user_version = 9; CREATE TABLE future(x);"); },
     {kStart},
     false,
     1,
     0,
     {},
     0,
     0},
};

INSTANTIATE_TEST_SUITE_P(Stores, HistoryStoreTable, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryStoreFaults, OlderCopiesBeyondAFewAreDropped) {
  TempFolder folder;
  const std::string path = folder.File("history.sqlite");
  // Copies 1 to 3 are there already, so the damaged file below becomes copy 4. Numbers go on
  // rising, which makes the lowest the oldest, and that one is dropped.
  for (int n = 1; n <= 3; ++n) WriteText(BrokenHistoryCopyPath(path, n), "old");
  WriteText(path, std::string(4096, 'x'));
  ASSERT_TRUE(SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {}));
  EXPECT_FALSE(std::filesystem::exists(BrokenHistoryCopyPath(path, 1)));
  EXPECT_TRUE(std::filesystem::exists(BrokenHistoryCopyPath(path, 2)));
  EXPECT_TRUE(std::filesystem::exists(BrokenHistoryCopyPath(path, 4)));
}

TEST(HistoryStoreFaults, ReadOnlyFolderStopsTheWritingWithOneNotice) {
  TempFolder folder;
  const std::string state = folder.File("state");
  // The folder has to exist before it is made read-only.
  std::filesystem::create_directories(state);
  ReadOnlyFolder readOnly(state);
  if (!readOnly.ready()) GTEST_SKIP() << "no read-only mount";
  std::vector<std::string> notices;
  EXPECT_FALSE(SqliteHistoryStore::OpenForWriting(state + "/history.sqlite",
                                                  [&](const std::string& line) { notices.push_back(line); }));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("历史记录无法写入"), std::string::npos) << notices[0];
  EXPECT_FALSE(std::filesystem::exists(state + "/history.sqlite"));
}

// A store copied to a folder that cannot be written (read-only media) has
// no -shm file, which SQLite cannot create there: it is read all the same,
// left as it was, also under a name a URI would take apart.
TEST(HistoryStoreFaults, AStoreCopiedIntoAReadOnlyFolderIsRead) {
  TempFolder folder;
  const std::string original = folder.File("history.sqlite");
  {
    auto store = SqliteHistoryStore::OpenForWriting(original, [](const std::string&) {});
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append(SampleRun(kStart, 30), kStart + 60));
  }
  // Taken from the original, so that the copy is measured against it and not against a fixed
  // number.
  const std::size_t minutes = SqliteHistoryStore::OpenForReading(original)->Minutes(0, kStart * 2).size();
  // In a URI the # would begin a fragment, the ? a query, and %41 would be read as A, so a path
  // passed on unescaped would name another file.
  const std::string copies = folder.File("copy of #1?x=%41");
  std::filesystem::create_directories(copies);
  const std::string path = copies + "/history.sqlite";
  // Only the main file is copied. That is enough because the writer above is closed; its samples
  // are no longer waiting in a -wal file.
  std::filesystem::copy_file(original, path);
  const std::string before = caldera::testing::ReadText(path);
  ReadOnlyFolder readOnly(copies);
  ASSERT_TRUE(readOnly.ready());
  const auto reader = SqliteHistoryStore::OpenForReading(path);
  ASSERT_TRUE(reader) << "the copied store was not read";
  EXPECT_EQ(reader->Samples(0, kStart * 2).size(), 30u);
  EXPECT_EQ(reader->Minutes(0, kStart * 2).size(), minutes);
  EXPECT_EQ(reader->LastStamp()->seq, 30);
  // Opening for reading must not create a missing store: it gives null, and the folder count below
  // stays at 1.
  EXPECT_FALSE(SqliteHistoryStore::OpenForReading(copies + "/none.sqlite"));
  EXPECT_EQ(caldera::testing::ReadText(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(copies), {}), 1) << "no -wal or -shm left there";
}

TEST(HistoryStoreFaults, FullDiskStopsTheWritingWithOneNoticeAndKeepsTheStoreReadable) {
  if (::geteuid() != 0) GTEST_SKIP() << "a small tmpfs needs root";
  TempFolder folder;
  const std::string disk = folder.File("disk");
  std::filesystem::create_directories(disk);
  // Small enough for the appends below to run out of room.
  ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k"), 0);
  const std::string path = disk + "/history.sqlite";
  std::vector<std::string> notices;
  int64_t written = 0;
  {
    auto store = SqliteHistoryStore::OpenForWriting(path, [&](const std::string& line) { notices.push_back(line); });
    ASSERT_TRUE(store);
    for (int minute = 0; minute < 2000; ++minute) {
      // Counts a batch only once Append has said yes. The reader must later find exactly this many
      // samples, so a batch that fails on the full disk may leave no part of itself behind.
      if (!store->Append(SampleRun(kStart + minute * 60, 30), kStart + minute * 60 + 60)) break;
      written += 30;
    }
    // After the first failure a later append must be refused as well, and without a second notice.
    EXPECT_FALSE(store->Append(SampleRun(kStart + 200000, 30), kStart + 200060));
  }
  EXPECT_EQ(notices.size(), 1u);
  const auto reader = SqliteHistoryStore::OpenForReading(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(int64_t(reader->Samples(0, kStart * 2).size()), written);
  ::umount(disk.c_str());
}

TEST(HistoryStoreBounds, ADayOfSamplesAndAMonthOfMinutesStayWithinTwentyMegabytes) {
  TempFolder folder;
  const std::string path = folder.File("history.sqlite");
  auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
  ASSERT_TRUE(store);
  // 31 days of one sample a minute, then the last day every 2 s, written a minute at a time.
  const int64_t monthAgo = kStart - 31 * 86400;
  // An hour for each append, 60 samples a minute apart, 720 appends for 30 days. The next loop
  // adds the last day in 1440 appends of 30 samples, 43,200 in all.
  for (int64_t t = monthAgo; t < kStart - 86400; t += 3600) ASSERT_TRUE(store->Append(SampleRun(t, 60, 60), t + 3600));
  for (int64_t t = kStart - 86400; t < kStart; t += 60) ASSERT_TRUE(store->Append(SampleRun(t, 30), t + 60));
  const std::vector<StoredSample> day = store->Samples(kStart - 86400, kStart);
  EXPECT_EQ(day.size(), std::size_t(86400 / 2));
  const std::vector<MinuteRow> minutes = store->Minutes(0, kStart);
  // Adding 59 before rounding down to the minute rounds up: the oldest row kept is the first
  // minute that begins at or after the 30-day limit. The limit lies 20 s into a minute, so that
  // row starts 40 s after it.
  EXPECT_EQ(minutes.front().minute, MinuteStart(kStart - 30 * 86400 + 59));
  EXPECT_LE(minutes.size(), std::size_t(30 * 1440 + 1));
  // Closed first, so that the size is that of a finished store in its one file.
  store.reset();
  const auto size = std::filesystem::file_size(path);
  EXPECT_LT(size, 20u << 20) << size;
  std::printf("store of a day and a month: %.1f MB\n", double(size) / (1 << 20));
}

TEST(HistoryStoreBounds, MinuteRowsFoldMinimumAverageAndMaximum) {
  TempFolder folder;
  const std::string path = folder.File("history.sqlite");
  auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
  ASSERT_TRUE(store);
  // Starts on a full minute, so offsets 0, 2 and 58 share a row and 60 begins the next.
  const int64_t minute = MinuteStart(kStart) + 60;
  // The minute is written in two flushes; the second refreshes the first's row.
  ASSERT_TRUE(store->Append({ReadingAt(minute, 40), ReadingAt(minute + 2, 50)}, minute + 2));
  ASSERT_TRUE(store->Append({ReadingAt(minute + 58, 60), ReadingAt(minute + 60, 70)}, minute + 60));
  const auto rows = store->Minutes(0, kStart * 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].minute, minute);
  // Both flushes must count: 40, 50 and 60 give three samples with an average of 50. A row made
  // from the second flush alone would hold one sample and 60 throughout.
  EXPECT_EQ(rows[0].samples, 3);
  EXPECT_FLOAT_EQ(*rows[0].minimum[kHistoryCpu], 40);
  EXPECT_FLOAT_EQ(*rows[0].average[kHistoryCpu], 50);
  EXPECT_FLOAT_EQ(*rows[0].maximum[kHistoryCpu], 60);
  EXPECT_FALSE(rows[0].average[kHistoryGpu].has_value());
  EXPECT_EQ(rows[1].samples, 1);
}

// A kind the run had no sensor for is kept as NULL, never as 0, in the
// samples and their minutes, and reads back absent.
TEST(HistoryStoreBounds, AnAbsentValueIsStoredAsNullAndReadsBackAbsent) {
  TempFolder folder;
  const std::string path = folder.File("history.sqlite");
  const int64_t minute = MinuteStart(kStart) + 60;
  {
    auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append({ReadingAt(minute, 40), ReadingAt(minute + 2, 50)}, minute + 2));
  }
  // Asked in SQL, because reading through the store would not show how an absent value is kept in
  // the file.
  EXPECT_EQ(SqlNumber(path, "SELECT count(*) FROM samples WHERE board IS NULL AND gpu IS NULL"), 2);
  EXPECT_EQ(SqlNumber(path, "SELECT count(*) FROM minutes WHERE board_min IS NULL AND board_avg IS NULL"), 1);
  const auto reader = SqliteHistoryStore::OpenForReading(path);
  ASSERT_TRUE(reader);
  const auto samples = reader->Samples(0, kStart * 2);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_FALSE(samples[0].values[kHistoryBoard].has_value());
  EXPECT_EQ(samples[0].values[kHistoryCpu], 40.0f);
  const auto minutes = reader->Minutes(0, kStart * 2);
  ASSERT_EQ(minutes.size(), 1u);
  EXPECT_FALSE(minutes[0].maximum[kHistoryBoard].has_value());
}

TEST(HistoryStoreBounds, ClearKeepsTheSequenceGrowing) {
  TempFolder folder;
  const std::string path = folder.File("history.sqlite");
  auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
  ASSERT_TRUE(store->Append(SampleRun(kStart, 5), kStart + 10));
  ASSERT_TRUE(store->Clear());
  EXPECT_TRUE(store->Samples(0, kStart * 2).empty());
  EXPECT_TRUE(store->Minutes(0, kStart * 2).empty());
  ASSERT_TRUE(store->Append(SampleRun(kStart + 20, 1), kStart + 20));
  // The first five samples took 1 to 5. Numbering goes on at 6 after the clear, so no sequence
  // number is given out twice.
  EXPECT_EQ(store->Samples(0, kStart * 2).at(0).stamp.seq, 6);
}

// The writer alone, killed at random moments while it writes a minute at a
// time: every time the store opens without a notice, holds every batch the
// writer reported written, in order, and at most the batch being written
// besides.
TEST(HistoryStoreCrash, KilledWriterLeavesAReadableStoreThatLosesAtMostTheLastBatch) {
  TempFolder folder;
  const std::string path = folder.File("history.sqlite");
  // A fixed seed repeats the same delays in each run, though where in a write the kill lands still
  // varies.
  std::mt19937 random(25);
  constexpr int kBatch = 30;
  for (int round = 0; round < 200; ++round) {
    // Carries the last stored sequence from child to parent after each append. Writes this small
    // to a pipe are not split, so the parent never reads half a number.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
      // Each round goes on 2 s after the last stored sample, so one store grows through all 200
      // rounds; only an empty one starts at kStart.
      int64_t t = store && store->LastStamp() ? store->LastStamp()->time + 2 : kStart;
      for (;;) {
        // The child is a copy of the whole test process. _exit ends it without running the test's
        // destructors or exit handlers, and the codes 3 and 4 tell a failed append from a failed
        // report.
        if (!store || !store->Append(SampleRun(t, kBatch), t + 2 * kBatch)) ::_exit(3);
        t += 2 * kBatch;
        const int64_t last = store->LastStamp()->seq;
        if (::write(report[1], &last, sizeof last) != sizeof last) ::_exit(4);
      }
    }
    ::close(report[1]);
    int64_t reported = 0;
    // Waits for the first report, so at least one batch is stored before the kill. The parent has
    // closed its own write end, so if the child ends early the read returns 0 and the test fails
    // instead of hanging.
    ASSERT_EQ(::read(report[0], &reported, sizeof reported), ssize_t(sizeof reported)) << "round " << round;
    ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Picks up the reports sent before the kill. With the child gone the read ends at the end of
    // the pipe, and reported then holds the last number sent.
    int64_t more = 0;
    while (::read(report[0], &more, sizeof more) == ssize_t(sizeof more)) reported = more;
    ::close(report[0]);
    // An exit by itself would mean that the writer failed before the kill reached it.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;

    std::vector<std::string> notices;
    auto store = SqliteHistoryStore::OpenForWriting(path, [&](const std::string& line) { notices.push_back(line); });
    ASSERT_TRUE(store) << "round " << round;
    ASSERT_TRUE(notices.empty()) << notices[0];
    ASSERT_TRUE(store->LastStamp());
    const int64_t kept = store->LastStamp()->seq;
    // The kill can fall between an append and its report, so the store may be ahead by one batch:
    // with 90 reported, anything from 90 to 120 is accepted.
    ASSERT_GE(kept, reported) << "round " << round;
    ASSERT_LE(kept, reported + kBatch) << "round " << round;
  }
  EXPECT_FALSE(std::filesystem::exists(BrokenHistoryCopyPath(path, 1)));
}

}  // namespace
}  // namespace caldera
