/*
 * Turns a history table into CSV, JSON or a tab-separated table. Raw samples and per-minute rows
 * are first brought into one common form: a time, a gap mark and a flat list of values. The
 * headings come from a column list built separately in the same order. Values and headings meet by
 * position alone, so the two orders must change together.
 */
#include "services/history_export.h"

#include <cstdio>

#include "model/history_kinds.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

// Same order as kHistoryFoldTexts and as the three values MinuteRows pushes per kind; the fold
// number indexes both name lists.
constexpr const char* kFoldIds[3] = {"min", "avg", "max"};

struct Column {
  std::string name;  // what the user reads
  std::string id;    // what a script reads
};

struct Row {
  int64_t time = 0;
  bool gapBefore = false;
  std::vector<std::optional<float>> values;
};

// One column per kind, or three when perMinute: an id "cpu" then becomes cpu_min, cpu_avg and
// cpu_max, side by side.
std::vector<Column> ValueColumns(bool perMinute) {
  std::vector<Column> columns;
  for (const auto& kind : kHistoryKindNames) {
    if (!perMinute) {
      columns.push_back({kind.name, kind.id});
      continue;
    }
    for (int fold = 0; fold < 3; ++fold) {
      columns.push_back(
          {std::string(kind.name) + " " + kHistoryFoldTexts[fold], std::string(kind.id) + "_" + kFoldIds[fold]});
    }
  }
  return columns;
}

// The first row has no row before it to compare with, so it carries no gap mark.
std::vector<Row> SampleRows(const std::vector<StoredSample>& samples) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    Row& row = rows.emplace_back();
    row.time = samples[i].stamp.time;
    row.gapBefore = i > 0 && IsHistoryGap(samples[i - 1].stamp, samples[i].stamp);
    row.values.assign(samples[i].values.begin(), samples[i].values.end());
  }
  return rows;
}

// Minute starts 120 and 180 lie 60 apart and join up; 120 and 240 leave a gap. A change of segment
// is a gap whatever the times say.
std::vector<Row> MinuteRows(const std::vector<MinuteRow>& minutes) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    Row& row = rows.emplace_back();
    row.time = minutes[i].minute;
    row.gapBefore =
        i > 0 && (minutes[i].segment != minutes[i - 1].segment || minutes[i].minute - minutes[i - 1].minute > 60);
    for (std::size_t k = 0; k < std::size_t(kHistoryKindCount); ++k) {
      row.values.push_back(minutes[i].minimum[k]);
      row.values.push_back(minutes[i].average[k]);
      row.values.push_back(minutes[i].maximum[k]);
    }
  }
  return rows;
}

std::vector<Row> RowsOf(const HistoryTable& table) {
  return table.perMinute ? MinuteRows(table.minutes) : SampleRows(table.samples);
}

std::string OneDecimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double(value));
  return text;
}

std::string ValueText(const std::optional<float>& value, const char* absent) {
  return value ? OneDecimal(*value) : absent;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// A quote inside a quoted cell is doubled: a"b becomes "a""b".
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string FormatHistoryCsv(const HistoryTable& table, const TimeText& timeText) {
  std::string csv = CsvCell(std::string(kHistoryTimeColumn) + " (time)");
  for (const Column& column : ValueColumns(table.perMinute)) csv += "," + CsvCell(column.name + " (" + column.id + ")");
  csv += "\r\n";
  for (const Row& row : RowsOf(table)) {
    csv += CsvCell(timeText(row.time));
    // The comma is written even for an absent value, so later cells stay under their headings.
    for (const auto& value : row.values) csv += "," + ValueText(value, "");
    csv += "\r\n";
  }
  return csv;
}

std::string FormatHistoryJson(const HistoryTable& table, const TimeText& timeText) {
  const std::vector<Column> columns = ValueColumns(table.perMinute);
  std::string json = std::string("{\"perMinute\":") + (table.perMinute ? "true" : "false") + ",\"rows\":[";
  bool first = true;
  for (const Row& row : RowsOf(table)) {
    // The separator goes before a row, not after it, because JSON allows no comma behind the last
    // one.
    json += first ? "\n" : ",\n";
    first = false;
    // The UTC seconds stand beside the local text, which can repeat when the clocks go back an
    // hour.
    json += "{\"time\":" + JsonString(timeText(row.time)) + ",\"utc\":" + std::to_string(row.time);
    if (row.gapBefore) json += ",\"gapBefore\":true";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      json += "," + JsonString(columns[i].id) + ":" + ValueText(row.values[i], "null");
    }
    json += "}";
  }
  return json + "\n]}\n";
}

std::string FormatHistoryText(const HistoryTable& table, const TimeText& timeText) {
  std::string text = kHistoryTimeColumn;
  for (const Column& column : ValueColumns(table.perMinute)) text += "\t" + column.name;
  text += "\n";
  for (const Row& row : RowsOf(table)) {
    if (row.gapBefore) text += "\n";
    text += timeText(row.time);
    // The dash keeps an absent value visible between its tabs.
    for (const auto& value : row.values) text += "\t" + ValueText(value, "-");
    text += "\n";
  }
  return text;
}

// The text must match exactly: "7d" gives 604800, while "7D" gives 0.
int64_t HistoryRangeSeconds(const std::string& text) {
  struct Range {
    const char* text;
    int64_t seconds;
  };
  static constexpr Range kRanges[] = {{"1h", 3600}, {"24h", 86400}, {"7d", 7 * 86400}, {"30d", 30 * 86400}};
  for (const Range& range : kRanges) {
    if (text == range.text) return range.seconds;
  }
  return 0;
}

}  // namespace caldera
