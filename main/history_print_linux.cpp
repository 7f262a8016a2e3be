// caldera --history: the stored history on the terminal, read from the store
// the windows keep (WAL: a reader never waits for the running program).
#include <cstdio>

#include "config/config_location.h"
#include "main/console_options.h"
#include "main/history_keeping_linux.h"
#include "model/user_texts.h"
#include "sensors/system_file.h"
#include "services/history_export.h"
#include "services/history_store_linux.h"
#include "services/local_time_linux.h"

namespace caldera {
namespace {

// Cuts after the last slash and keeps it, so "/opt/x/caldera" gives "/opt/x/"; a path with no
// slash at all falls back to the current folder.
std::string ProgramFolderOfExecutable() {
  const std::string path = ExecutablePath();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

int RunHistory(const ConsoleOptions& options) {
  const std::string folder = ProgramFolderOfExecutable();
  const std::string path = HistoryStorePath(folder, ChooseConfigFilePath(folder));
  const auto store = SqliteHistoryStore::OpenForReading(path);
  // The message goes to stderr with the path that was tried, so a script reading stdout gets
  // nothing, not a stray line.
  if (!store) {
    std::fprintf(stderr, kNoHistoryFormat, path.c_str());
    return 1;
  }
  const int64_t seconds = HistoryRangeSeconds(options.since);
  const int64_t now = HistoryNow();
  HistoryTable table;
  // The length of the range picks the table, and only the matching vector is filled; the
  // formatters need the flag to know which.
  table.perMinute = HistoryRangeIsPerMinute(seconds);
  if (table.perMinute) table.minutes = store->Minutes(now - seconds, now);
  else table.samples = store->Samples(now - seconds, now);
  // CSV wins when both options are set, plain text is the default.
  const std::string text = options.csv    ? FormatHistoryCsv(table, IsoLocalTime)
                           : options.json ? FormatHistoryJson(table, IsoLocalTime)
                                          : FormatHistoryText(table, IsoLocalTime);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace caldera
