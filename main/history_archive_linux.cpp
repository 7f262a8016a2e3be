/*
 * Serves the history window by opening the store afresh for each read, and clears it through the
 * running recorder when there is one.
 */
#include "main/history_archive_linux.h"

#include <sys/stat.h>

#include "main/history_keeping_linux.h"
#include "services/history_export.h"
#include "services/history_store_linux.h"
#include "services/local_time_linux.h"

namespace caldera {

int64_t HistoryArchive::Now() { return HistoryNow(); }

std::optional<HistoryTable> HistoryArchive::Read(int64_t from, int64_t to, bool perMinute) {
  const std::string path = storePath_();
  // No path or no readable store gives nullopt, which differs from a table without rows.
  if (path.empty()) return std::nullopt;
  const auto store = SqliteHistoryStore::OpenForReading(path);
  if (!store) return std::nullopt;
  HistoryTable table;
  table.perMinute = perMinute;
  if (perMinute) table.minutes = store->Minutes(from, to);
  else table.samples = store->Samples(from, to);
  return table;
}

std::string HistoryArchive::Csv(const HistoryTable& table) { return FormatHistoryCsv(table, IsoLocalTime); }

bool HistoryArchive::Clear() {
  if (clearThroughWriter_) {
    // Only nullopt falls through to the direct clear; a false from the recorder is returned as the
    // failure it is.
    if (const std::optional<bool> cleared = clearThroughWriter_()) return *cleared;
  }
  const std::string path = storePath_();
  struct stat st {};
  // Without a store file there is nothing to clear, which counts as success.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return true;
  // The window says when it cannot clear; the terminal gets no line.
  const auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
  return store && store->Clear();
}

}  // namespace caldera
