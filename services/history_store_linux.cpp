/*
 * Keeps the history in an SQLite file, with one connection per store object. Opening for writing
 * sets the file up, checks it, brings its layout up to date and, when it is damaged, moves it
 * aside and starts afresh; opening for reading does not migrate. Append writes the samples,
 * recomputes the minutes they touch, saves the last stamp and prunes old rows, all in one
 * transaction. The first failed write rolls back, is reported once and closes the store to further
 * writes.
 */
#include "services/history_store_linux.h"

#include <dirent.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "config/config_files_linux.h"
#include "model/history_kinds.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

// How long a call waits for another connection's lock before it gives up with SQLITE_BUSY; writers
// and readers use the same wait.
constexpr int kBusyTimeoutMs = 2000;
// 4 << 20 is 4,194,304 bytes (4 MiB). A log that grew beyond this is cut back to it when SQLite
// starts the log over.
constexpr int kWalSizeLimitBytes = 4 << 20;

// One prepared statement, finalised with the object.
class Statement {
 public:
  // A failed prepare leaves stmt_ null and the error in rc_. Step then returns false without
  // touching rc_, so Run reports the failure and a caller may bind and run without asking ok()
  // first.
  Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
  int rc() const { return rc_; }
  void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void Bind(int index, const std::optional<float>& value) {
    // NULL is bound explicitly because bindings outlive sqlite3_reset: skipping an absent value
    // would store the previous reading's value again.
    if (value) sqlite3_bind_double(stmt_, index, double(*value));
    else sqlite3_bind_null(stmt_, index);
  }
  // True while a row is there; rc() tells a finished from a failed statement.
  bool Step() {
    if (stmt_ == nullptr) return false;
    rc_ = sqlite3_step(stmt_);
    return rc_ == SQLITE_ROW;
  }
  bool Run() {
    Step();
    const bool done = rc_ == SQLITE_DONE || rc_ == SQLITE_ROW;
    // The reset makes the statement ready for the next row's values; rc_ still holds the result of
    // the step.
    sqlite3_reset(stmt_);
    return done;
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::optional<float> Value(int column) const {
    // The type is asked first, since SQLite reads a NULL column as 0.0, which would pass for a
    // real reading.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    return float(sqlite3_column_double(stmt_, column));
  }
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? reinterpret_cast<const char*>(text) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Each name brings its own leading comma, so the list can follow fixed columns directly. The
// suffix is " REAL" when a table is created and empty in queries. A change to the kinds does not
// reach tables that already exist.
std::string ColumnList(const char* suffix) {
  std::string list;
  for (const auto& kind : kHistoryKindNames) list += std::string(", ") + kind.id + suffix;
  return list;
}

// cpu_min, cpu_avg, cpu_max, gpu_min, ...
std::string MinuteColumns(const char* type) {
  std::string list;
  for (const auto& kind : kHistoryKindNames) {
    for (const char* part : {"_min", "_avg", "_max"}) list += std::string(", ") + kind.id + part + type;
  }
  return list;
}

// min(x), avg(x), max(x) of every kind, in MinuteColumns' order.
std::string MinuteFolds() {
  std::string list;
  for (const auto& kind : kHistoryKindNames) {
    const std::string id = kind.id;
    list += ", min(" + id + "), avg(" + id + "), max(" + id + ")";
  }
  return list;
}

// SQL's % takes the sign of its left side, so the remainder is first brought into 0 to 59: 125
// gives 125 - 5 = 120, and -5 gives -5 - 55 = -60. These starts have to agree with MinuteStart, or
// a later refresh would add a second row for the same minute.
constexpr char kMinuteOf[] = "time - ((time % 60) + 60) % 60";

// Layout 1 kept the raw samples only; layout 2 adds the minutes, filled from
// the samples there are.
std::string LayoutOne() {
  return "CREATE TABLE samples(seq INTEGER PRIMARY KEY, time INTEGER NOT NULL, segment INTEGER NOT NULL" +
         ColumnList(" REAL") +
         ");"
         "CREATE INDEX samples_by_time ON samples(time);"
         "CREATE TABLE state(id INTEGER PRIMARY KEY CHECK (id = 1), seq INTEGER NOT NULL, time INTEGER NOT NULL,"
         " segment INTEGER NOT NULL);";
}

// The INSERT fills columns by position, so MinuteFolds must keep the order of MinuteColumns. GROUP
// BY 1, 2 means segment and minute start. In a new store samples is still empty and nothing is
// copied.
std::string LayoutTwo() {
  return "CREATE TABLE minutes(segment INTEGER NOT NULL, minute INTEGER NOT NULL, samples INTEGER NOT NULL" +
         MinuteColumns(" REAL") +
         ", PRIMARY KEY (segment, minute)) WITHOUT ROWID;"
         "CREATE INDEX minutes_by_time ON minutes(minute);"
         "INSERT INTO minutes SELECT segment, " +
         std::string(kMinuteOf) + ", count(*)" + MinuteFolds() + " FROM samples GROUP BY 1, 2;";
}

// toVersion is the user_version the file carries once the step is done. The steps run in the order
// of the list, so a new layout goes at its end.
struct Migration {
  int toVersion;
  std::string (*sql)();
};
constexpr Migration kMigrations[] = {{1, LayoutOne}, {2, LayoutTwo}};

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// On success *rc is SQLITE_ROW, not SQLITE_OK, and callers have to test for that. A file that was
// never given a layout reads as user_version 0.
int64_t PragmaNumber(sqlite3* db, const char* pragma, int* rc) {
  Statement statement(db, std::string("PRAGMA ") + pragma);
  const bool row = statement.Step();
  *rc = statement.rc();
  return row ? statement.Int(0) : 0;
}

// Of the failures, only kDamaged makes OpenForWriting replace the file; with kUnwritable and
// kNewer it stays in place and no store is opened.
enum class Opening { kOpened, kDamaged, kUnwritable, kNewer };

// db is set only with kOpened and then belongs to the receiver; otherwise the connection is
// already closed and why holds the reason.
struct OpenOutcome {
  Opening result = Opening::kOpened;
  sqlite3* db = nullptr;
  std::string why;
};

// The message is copied before the close, because its text belongs to the connection. A damage
// code overrides the result passed in. A failed open can still leave a handle, so it is closed
// here too; closing null does nothing.
OpenOutcome Failed(Opening result, sqlite3* db, int rc) {
  OpenOutcome outcome{result, nullptr, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
  if (IsDamage(rc)) outcome.result = Opening::kDamaged;
  sqlite3_close(db);
  return outcome;
}

// All steps share one transaction, and user_version is part of it, so a failure leaves the old
// layout with its old number. From 0 both steps run, from 1 only LayoutTwo. After an error the
// loop skips the remaining steps.
int Migrate(sqlite3* db, int from) {
  int rc = Exec(db, "BEGIN IMMEDIATE");
  for (const Migration& step : kMigrations) {
    if (rc != SQLITE_OK || step.toVersion <= from) continue;
    rc = Exec(db, step.sql());
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA user_version = " + std::to_string(step.toVersion));
  }
  if (rc == SQLITE_OK) return Exec(db, "COMMIT");
  Exec(db, "ROLLBACK");
  return rc;
}

// quick_check answers with the single row "ok" for a sound file and with descriptions of problems
// otherwise, so a row alone does not mean success.
bool PassesQuickCheck(sqlite3* db, int* rc) {
  Statement check(db, "PRAGMA quick_check");
  const bool row = check.Step();
  *rc = check.rc();
  return row && check.Text(0) == "ok";
}

OpenOutcome OpenWritable(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Failed(Opening::kUnwritable, db, rc);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Only an empty file takes the vacuum mode; a store keeps the one it has.
  rc = Exec(db, "PRAGMA auto_vacuum = INCREMENTAL");
  // This comes after the vacuum mode because switching to WAL writes the file's first page, and
  // from then on the vacuum mode no longer takes.
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA journal_mode = WAL");
  if (rc != SQLITE_OK) return Failed(Opening::kUnwritable, db, rc);
  if (!PassesQuickCheck(db, &rc)) return Failed(Opening::kDamaged, db, rc == SQLITE_ROW ? SQLITE_CORRUPT : rc);
  // The results of these two are ignored, as the store works without them. In WAL mode NORMAL
  // syncs at checkpoints instead of at every commit: a power cut may cost the last commits but
  // does not damage the file.
  Exec(db, "PRAGMA synchronous = NORMAL");
  Exec(db, "PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimitBytes));
  const int64_t version = PragmaNumber(db, "user_version", &rc);
  // SQLite reports no error here, so the reason is written by hand instead of through Failed.
  if (version > kHistoryLayoutVersion) {
    OpenOutcome outcome{Opening::kNewer, nullptr, "layout " + std::to_string(version)};
    sqlite3_close(db);
    return outcome;
  }
  if (version < kHistoryLayoutVersion) rc = Migrate(db, int(version));
  // rc comes from Migrate (SQLITE_OK) or, when the layout was current, from reading the version
  // (SQLITE_ROW); both are success.
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) return Failed(Opening::kUnwritable, db, rc);
  return {Opening::kOpened, db, {}};
}

// "data/h.db" gives "data"; a bare "h.db" gives ".", the current folder.
std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The numbers N of the PATH.broken.N files there are.
std::set<int> BrokenCopyNumbers(const std::string& path) {
  std::set<int> numbers;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path serves as
  // the name.
  const std::string prefix = path.substr(path.find_last_of('/') + 1) + ".broken.";
  DIR* dir = ::opendir(FolderOfPath(path).c_str());
  if (dir == nullptr) return numbers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    // Digits only, so the log of a copy (".broken.3-wal") is not counted as a copy itself.
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // At most eight digits get through, which std::stoi can hold without overflow.
    if (rest.size() < 9) numbers.insert(std::stoi(std::string(rest)));
  }
  ::closedir(dir);
  return numbers;
}

// Moves the damaged store (and its log) aside and drops the oldest copies.
std::string MoveAside(const std::string& path) {
  const std::set<int> numbers = BrokenCopyNumbers(path);
  // One above the highest number, not the first free one, so that higher always means newer:
  // copies 2 and 5 give 6.
  const int next = numbers.empty() ? 1 : *numbers.rbegin() + 1;
  // The log must move under the matching name, since SQLite finds it by the store's name and it
  // may hold rows not yet in the main file. The -shm file is only an index of the log, which
  // SQLite rebuilds, so it is deleted.
  const std::string copy = BrokenHistoryCopyPath(path, next);
  ::rename(path.c_str(), copy.c_str());
  ::rename((path + "-wal").c_str(), (copy + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
  for (const int old : numbers) {
    // The new copy counts among those kept: with a limit of 2 and next at 6, copies 4 and below
    // go, while 5 and 6 stay.
    if (old > next - kHistoryBrokenCopiesKept) continue;
    ::unlink(BrokenHistoryCopyPath(path, old).c_str());
    ::unlink((BrokenHistoryCopyPath(path, old) + "-wal").c_str());
  }
  return copy;
}

// None until the first Append has saved a stamp.
std::optional<HistoryStamp> ReadLastStamp(sqlite3* db) {
  Statement state(db, "SELECT seq, time, segment FROM state WHERE id = 1");
  if (!state.Step()) return std::nullopt;
  return HistoryStamp{state.Int(0), state.Int(1), state.Int(2)};
}

std::string Printf(const char* format, const std::string& value) {
  // The first call only measures. The format must hold exactly one %s, as one string is all that
  // is passed.
  const int size = std::snprintf(nullptr, 0, format, value.c_str());
  std::string text(size_t(std::max(size, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value.c_str());
  return text;
}

bool FolderIsWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

// file:PATH?mode=ro&immutable=1, every byte but the plain ones escaped. An
// immutable file is read without locks and without the -wal and -shm files:
// rows still in a -wal that lies beside it are not seen.
std::string ImmutableUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    // char may be signed: without the cast a byte such as 0xE6 would be negative and byte >> 4
    // would index outside kHex. As unsigned it becomes %E6. A '?' becomes %3F, so it cannot start
    // the query part early.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || std::string_view("/._-~").find(c) != std::string_view::npos) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri + "?mode=ro&immutable=1";
}

// A connection that reads a store of a layout this program knows; null when
// there is none by that name.
sqlite3* OpenReader(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  int rc = SQLITE_OK;
  const int64_t version = PragmaNumber(db, "user_version", &rc);
  // Opening hardly touches the file, so one that cannot be read shows itself at this first query.
  // Version 0 means a database without this store's layout.
  if (rc != SQLITE_ROW || version < 1 || version > kHistoryLayoutVersion) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

// BrokenCopyNumbers looks for this same ".broken." pattern; change both together.
std::string BrokenHistoryCopyPath(const std::string& path, int number) {
  return path + ".broken." + std::to_string(number);
}

std::unique_ptr<SqliteHistoryStore> SqliteHistoryStore::OpenForWriting(const std::string& path,
                                                                       const HistoryNotice& notice) {
  MakeFolders(FolderOfPath(path));
  OpenOutcome outcome = OpenWritable(path);
  if (outcome.result == Opening::kDamaged) {
    // The failed open has already closed its connection, so the files can be moved. There is one
    // retry, on a path that is now free; if that fails as well, the notice below tells why.
    notice(Printf(kHistoryMovedAsideFormat, MoveAside(path)));
    outcome = OpenWritable(path);
  }
  if (outcome.result != Opening::kOpened) {
    notice(Printf(kHistoryNotWrittenFormat, outcome.why));
    return nullptr;
  }
  return std::unique_ptr<SqliteHistoryStore>(new SqliteHistoryStore(outcome.db, path, notice));
}

std::unique_ptr<SqliteHistoryStore> SqliteHistoryStore::OpenForReading(const std::string& path) {
  sqlite3* db = OpenReader(path, SQLITE_OPEN_READONLY);
  // A WAL store in a folder that cannot be written (read-only media, a copy)
  // cannot be read unless its -shm file is there: read the file as it lies.
  if (db == nullptr && !FolderIsWritable(FolderOfPath(path))) {
    // Without SQLITE_OPEN_URI the whole "file:" text could be taken for a plain file name.
    db = OpenReader(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  if (db == nullptr) return nullptr;
  return std::unique_ptr<SqliteHistoryStore>(new SqliteHistoryStore(db, path, [](const std::string&) {}));
}

// Takes over the connection, which the destructor closes. The timeline goes on from the saved
// stamp, so sequence numbers continue across runs.
SqliteHistoryStore::SqliteHistoryStore(sqlite3* db, const std::string& path, HistoryNotice notice)
    : db_(db), path_(path), notice_(std::move(notice)), timeline_(ReadLastStamp(db)) {}

SqliteHistoryStore::~SqliteHistoryStore() { sqlite3_close(db_); }

// The message is read before the rollback, which would replace it. When BEGIN itself failed there
// is nothing to roll back, and that error is ignored.
bool SqliteHistoryStore::Fail(const char* what) {
  if (!failed_) notice_(Printf(kHistoryNotWrittenFormat, std::string(what) + ": " + sqlite3_errmsg(db_)));
  failed_ = true;
  Exec(db_, "ROLLBACK");
  return false;
}

bool SqliteHistoryStore::WriteSamples(const std::vector<TimedReading>& readings) {
  std::string sql = "INSERT INTO samples(seq, time, segment" + ColumnList("") + ") VALUES (?, ?, ?";
  for (int i = 0; i < kHistoryKindCount; ++i) sql += ", ?";
  Statement insert(db_, sql + ")");
  if (!insert.ok()) return false;
  // Stamps are drawn from a copy, so a failure halfway leaves timeline_ at the last stamp it had.
  HistoryTimeline timeline = timeline_;
  // A set, so a minute is refreshed once however many of its samples the batch holds.
  std::set<std::pair<int64_t, int64_t>> minutes;  // segment, minute start
  for (const TimedReading& reading : readings) {
    const HistoryStamp stamp = timeline.Next(reading.time);
    insert.Bind(1, stamp.seq);
    insert.Bind(2, stamp.time);
    insert.Bind(3, stamp.segment);
    for (int i = 0; i < kHistoryKindCount; ++i) insert.Bind(4 + i, reading.values[size_t(i)]);
    if (!insert.Run()) return false;
    minutes.insert({stamp.segment, MinuteStart(stamp.time)});
  }
  for (const auto& [segment, minute] : minutes) {
    if (!RefreshMinute(segment, minute)) return false;
  }
  Statement state(db_, "INSERT OR REPLACE INTO state(id, seq, time, segment) VALUES (1, ?, ?, ?)");
  // last() needs at least one stamp; Append makes sure of it by returning early on an empty batch.
  state.Bind(1, timeline.last()->seq);
  state.Bind(2, timeline.last()->time);
  state.Bind(3, timeline.last()->segment);
  if (!state.Run()) return false;
  timeline_ = timeline;
  return true;
}

// Recomputes the minute from all its raw samples, including those of earlier flushes, so a flush
// in the middle of a minute ends in one correct row. The range is half open: minute 120 covers 120
// to 179.
bool SqliteHistoryStore::RefreshMinute(int64_t segment, int64_t minute) {
  Statement refresh(db_, "INSERT OR REPLACE INTO minutes SELECT segment, ?2, count(*)" + MinuteFolds() +
                             " FROM samples WHERE segment = ?1 AND time >= ?2 AND time < ?2 + 60 GROUP BY segment");
  refresh.Bind(1, segment);
  refresh.Bind(2, minute);
  return refresh.Run();
}

// Rows go by age or by count; the count still bounds the tables when a changed clock makes the age
// test miss. With a newest seq of 1000 and a limit of 100, samples up to 900 go. Minutes have no
// running number, so OFFSET finds the first row beyond the limit; with fewer rows it finds none
// and the count removes nothing.
bool SqliteHistoryStore::Prune(int64_t now) {
  Statement oldSamples(db_, "DELETE FROM samples WHERE time < ?1 OR seq <= (SELECT max(seq) FROM samples) - ?2");
  oldSamples.Bind(1, now - kHistoryRawSeconds);
  oldSamples.Bind(2, kHistoryRawRowLimit);
  Statement oldMinutes(db_,
                       "DELETE FROM minutes WHERE minute < ?1 OR (segment, minute) <= (SELECT segment, minute FROM "
                       "minutes ORDER BY segment DESC, minute DESC LIMIT 1 OFFSET ?2)");
  oldMinutes.Bind(1, now - kHistoryMinuteSeconds);
  oldMinutes.Bind(2, kHistoryMinuteRowLimit);
  return oldSamples.Run() && oldMinutes.Run();
}

bool SqliteHistoryStore::Append(const std::vector<TimedReading>& readings, int64_t now) {
  if (failed_) return false;
  if (readings.empty()) return true;
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("begin");
  if (!WriteSamples(readings)) return Fail("insert");
  // Pruning follows the minute refresh, which still needs the raw rows.
  if (!Prune(now)) return Fail("prune");
  if (Exec(db_, "COMMIT") != SQLITE_OK) return Fail("commit");
  // Hands freed pages back to the file system. The rows are committed by now, so its result does
  // not matter.
  Exec(db_, "PRAGMA incremental_vacuum");
  return true;
}

bool SqliteHistoryStore::Clear() {
  if (failed_) return false;
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("begin");
  // The state row stays, which is why sequence numbers go on after a clear, even in a later run.
  if (Exec(db_, "DELETE FROM samples; DELETE FROM minutes") != SQLITE_OK) return Fail("clear");
  if (Exec(db_, "COMMIT") != SQLITE_OK) return Fail("commit");
  Exec(db_, "PRAGMA incremental_vacuum");
  return true;
}

// Both ends are included. The order is by seq, not time, because times may step back when the
// clock is changed.
std::vector<StoredSample> SqliteHistoryStore::Samples(int64_t from, int64_t to) const {
  Statement query(
      db_, "SELECT seq, time, segment" + ColumnList("") + " FROM samples WHERE time >= ? AND time <= ? ORDER BY seq");
  query.Bind(1, from);
  query.Bind(2, to);
  std::vector<StoredSample> samples;
  while (query.Step()) {
    StoredSample& sample = samples.emplace_back();
    sample.stamp = {query.Int(0), query.Int(1), query.Int(2)};
    for (int i = 0; i < kHistoryKindCount; ++i) sample.values[size_t(i)] = query.Value(3 + i);
  }
  return samples;
}

std::vector<MinuteRow> SqliteHistoryStore::Minutes(int64_t from, int64_t to) const {
  Statement query(db_, "SELECT segment, minute, samples" + MinuteColumns("") +
                           " FROM minutes WHERE minute >= ? AND minute <= ? ORDER BY segment, minute");
  query.Bind(1, from);
  query.Bind(2, to);
  std::vector<MinuteRow> rows;
  while (query.Step()) {
    MinuteRow& row = rows.emplace_back();
    row.segment = query.Int(0);
    row.minute = query.Int(1);
    row.samples = int32_t(query.Int(2));
    for (size_t i = 0; i < size_t(kHistoryKindCount); ++i) {
      // Columns 0 to 2 are segment, minute and samples, then come three per kind: for i = 1 the
      // minimum, average and maximum are columns 6, 7 and 8.
      row.minimum[i] = query.Value(3 + int(3 * i));
      row.average[i] = query.Value(4 + int(3 * i));
      row.maximum[i] = query.Value(5 + int(3 * i));
    }
  }
  return rows;
}

}  // namespace caldera
