#pragma once
// The history of one desktop run: where its store lives, the recorder that
// writes it from its own thread, the graph refilled from it at start, and
// the "History" switch of the settings file.
#include <optional>
#include <string>
#include <vector>

#include "config/history_switch.h"
#include "config/settings_writer.h"
#include "model/history_rows.h"
#include "model/sensor_records.h"
#include "services/history_recorder.h"

namespace caldera {

class HistoryKeeping {
 public:
  HistoryKeeping();
  IHistoryRecorder& recorder() { return recorder_; }

  // Once the settings are read: finds the store, refills the graph from its
  // last minutes when they are recent, and starts the recorder when the
  // switch is on.
  void Begin(const std::string& programFolder, const SettingsWriter& writer, SensorRecords& records);
  // Logout: what is kept is written now.
  void Flush() { recorder_.Flush(); }
  // From the history window's worker: the recorder clears the store while
  // it writes it; nullopt when it does not.
  std::optional<bool> ClearWhileWriting() { return recorder_.ClearAndWait(); }
  // The end of the run: what is kept is written, the writer joined.
  void End() { recorder_.Stop(); }

  const std::string& storePath() const { return path_; }

 private:
  std::string path_;
  HistoryRecorder recorder_;
};

// The samples of the last minutes, read without writing; empty without a store.
std::vector<StoredSample> ReadRecentSamples(const std::string& path, int64_t now, int64_t seconds);
// UTC seconds now.
int64_t HistoryNow();

}  // namespace caldera
