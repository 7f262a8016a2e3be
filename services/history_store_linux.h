#pragma once
// The history in one SQLite file in WAL mode: readers never block the writer
// and a killed writer leaves the last committed transaction. synchronous is
// NORMAL, so the file is synced at checkpoints only, not at every commit.
// Layout version in PRAGMA user_version; older layouts are migrated when the
// store is opened for writing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/history_rows.h"
#include "services/history_store.h"
#include "services/history_timeline.h"

struct sqlite3;

namespace caldera {

inline constexpr int kHistoryLayoutVersion = 2;
inline constexpr int kHistoryBrokenCopiesKept = 3;

// One line for the user, on the terminal.
using HistoryNotice = std::function<void(const std::string& line)>;

class SqliteHistoryStore final : public IHistoryStore {
 public:
  // Opens or creates the store, its folder too. A file that is no store or is
  // damaged is moved aside as PATH.broken.N (the newest few kept) and a new
  // one is started, once, with one notice. Null, with one notice, when the
  // store cannot be written (a read-only folder, a full disk, a newer layout).
  static std::unique_ptr<SqliteHistoryStore> OpenForWriting(const std::string& path, const HistoryNotice& notice);
  // Null when there is no readable store at path. Never changes the file. In
  // a folder that cannot be written, a store whose -shm file SQLite cannot
  // create is read as it lies, without its -wal (read-only media, a copy).
  static std::unique_ptr<SqliteHistoryStore> OpenForReading(const std::string& path);

  ~SqliteHistoryStore() override;
  SqliteHistoryStore(const SqliteHistoryStore&) = delete;
  SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

  bool Append(const std::vector<TimedReading>& readings, int64_t now) override;
  bool Clear() override;

  // In the order they were taken; from and to are UTC seconds, both included.
  std::vector<StoredSample> Samples(int64_t from, int64_t to) const;
  std::vector<MinuteRow> Minutes(int64_t from, int64_t to) const;
  std::optional<HistoryStamp> LastStamp() const { return timeline_.last(); }

 private:
  SqliteHistoryStore(sqlite3* db, const std::string& path, HistoryNotice notice);
  bool Fail(const char* what);
  bool WriteSamples(const std::vector<TimedReading>& readings);
  bool RefreshMinute(int64_t segment, int64_t minute);
  bool Prune(int64_t now);

  sqlite3* db_;
  std::string path_;
  HistoryNotice notice_;
  HistoryTimeline timeline_;
  bool failed_ = false;
};

// Where the damaged copy number N of the store at path goes.
std::string BrokenHistoryCopyPath(const std::string& path, int number);

}  // namespace caldera
