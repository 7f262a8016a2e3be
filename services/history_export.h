#pragma once
// The stored history as text: CSV (UTF-8, RFC 4180: CRLF line ends, cells
// quoted where they must be) with a header row of "name (id)" cells, JSON,
// and a plain table for the terminal. Times in the user's local time through
// timeText; values with one decimal, an absent one empty (null in JSON).
// Raw two-second rows, or per-minute rows with a minimum, average and
// maximum column per kind.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/history_rows.h"

namespace caldera {

using TimeText = std::function<std::string(int64_t utcSeconds)>;

// One CSV cell: quoted when it holds a comma, a quote or a line break.
std::string CsvCell(const std::string& text);
std::string FormatHistoryCsv(const HistoryTable& table, const TimeText& timeText);
std::string FormatHistoryJson(const HistoryTable& table, const TimeText& timeText);
// Columns separated by tabs; an empty line where the samples have a gap.
std::string FormatHistoryText(const HistoryTable& table, const TimeText& timeText);

// The ranges --since and the history window offer, in seconds; 0 when the
// text names none. Raw rows cover at most a day; longer ranges use minutes.
int64_t HistoryRangeSeconds(const std::string& text);
inline bool HistoryRangeIsPerMinute(int64_t seconds) { return seconds > kHistoryRawSeconds; }

}  // namespace caldera
