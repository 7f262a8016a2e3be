/*
 * Connects the history recorder to its store file and, at start, refills the in-memory history
 * from what earlier runs stored.
 */
#include "main/history_keeping_linux.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "config/config_location.h"
#include "services/history_refill.h"
#include "services/history_store_linux.h"

namespace caldera {
namespace {

// A shorter flush period for the tests that kill the program while it writes.
std::chrono::milliseconds FlushPeriod() {
  const char* text = std::getenv("CALDERA_HISTORY_FLUSH_MS");
  // Text that is no number parses as 0, and 0 or less means one minute: "250" gives 250 ms, "abc"
  // gives 60000 ms.
  const long ms = text ? std::strtol(text, nullptr, 10) : 0;
  return ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(std::chrono::minutes(1));
}

}  // namespace

int64_t HistoryNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<StoredSample> ReadRecentSamples(const std::string& path, int64_t now, int64_t seconds) {
  const auto store = SqliteHistoryStore::OpenForReading(path);
  if (!store) return {};
  return store->Samples(now - seconds, now);
}

// The callbacks read path_ when called, so Begin sets it before it enables the recorder.
HistoryKeeping::HistoryKeeping()
    : recorder_({
          .openStore = [this]() -> std::unique_ptr<IHistoryStore> {
            return SqliteHistoryStore::OpenForWriting(
                path_, [](const std::string& line) { std::fputs(line.c_str(), stderr); });
          },
          .storeExists =
              [this] {
                struct stat st {};
                return ::stat(path_.c_str(), &st) == 0;
              },
          .now = HistoryNow,
          .flushPeriod = FlushPeriod(),
      }) {}

void HistoryKeeping::Begin(const std::string& programFolder, const SettingsWriter& writer, SensorRecords& records) {
  path_ = HistoryStorePath(programFolder, ChooseConfigFilePath(programFolder));
  // With the switch off, path_ is already set but the records stay untouched and nothing is
  // enabled.
  if (!HistorySwitchOn(writer)) return;
  const int64_t now = HistoryNow();
  HistoryBuffer refilled = RefillHistory(ReadRecentSamples(path_, now, kHistoryRefillSeconds), now);
  // Samples taken since the program started go after the stored ones, which keeps the buffer in
  // time order; replacing records.history without this loop would lose them.
  for (const HistorySample& sample : records.history) AppendHistory(refilled, sample);
  records.history = std::move(refilled);
  recorder_.SetEnabled(true);
}

}  // namespace caldera
