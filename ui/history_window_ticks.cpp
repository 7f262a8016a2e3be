#include "ui/history_window_ticks.h"

#include <cstdio>

namespace caldera {
namespace {

struct TickRule {
  int64_t step;  // local seconds between ticks
  bool date;     // labelled with the date, not the clock
};

constexpr TickRule kTickRules[kHistoryRangeCount] = {
    {600, false},
    {3 * 3600, false},
    {24 * 3600, true},
    {5 * 24 * 3600, true},
};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct CivilDate {
  int64_t year;
  int month, day;
};

// Days since 1970-01-01 as a Gregorian date (H. Hinnant's algorithm).
CivilDate DateOfDays(int64_t days) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

std::string ClockText(int64_t localSeconds) {
  const int64_t ofDay = localSeconds - FloorDiv(localSeconds, 86400) * 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(ofDay / 3600), static_cast<int>(ofDay % 3600 / 60));
  return text;
}

std::string DateText(int64_t localSeconds) {
  const CivilDate date = DateOfDays(FloorDiv(localSeconds, 86400));
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d", date.month, date.day);
  return text;
}

}  // namespace

std::vector<HistoryTick> HistoryTimeTicks(HistoryRange range, int64_t from, int64_t to, int width,
                                          const UtcOffsetAt& offsetAt) {
  std::vector<HistoryTick> ticks;
  if (width <= 0 || to <= from) return ticks;
  const TickRule rule = kTickRules[range];
  const int64_t firstLocal = from + offsetAt(from);
  for (int64_t local = (FloorDiv(firstLocal - 1, rule.step) + 1) * rule.step;; local += rule.step) {
    // The UTC second of a whole local time, with the offset that holds there
    // (it differs from the left edge's across a change of summer time).
    const int64_t guess = local - offsetAt(from);
    const int64_t time = local - offsetAt(guess);
    if (time > to) break;
    if (time < from) continue;
    ticks.push_back({HistoryPlotColumn(time, from, to, width), time, rule.date ? DateText(local) : ClockText(local)});
  }
  return ticks;
}

std::string HistoryLocalDateTime(int64_t localSeconds) {
  return DateText(localSeconds) + " " + ClockText(localSeconds);
}

}  // namespace caldera
