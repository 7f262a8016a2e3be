/*
 * Turns the stored alarm texts into usable values. Each number goes through Stored, which reads
 * the text and lets ParseAlarmNumber accept or refuse it; a refusal ends in the fallback, so
 * callers never see a half-read number. Limits fall back to the shared "MostTemp", hold time and
 * margin to their option's own number.
 */
#include "model/alarm_options.h"

#include <charconv>

#include "model/more_settings.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int32_t> Stored(const Settings& settings, const AlarmNumberOption& option) {
  return ParseAlarmNumber(option, MoreText(settings, kAlarmFeature, option.key));
}

}  // namespace

std::optional<int32_t> ParseAlarmNumber(const AlarmNumberOption& option, const std::string& text) {
  const std::string digits = Trimmed(text);
  int32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // The whole text must be digits: " 85 " gives 85, while "85C" stops before the end and counts as
  // not set. An empty text and a number too large for int32_t are refused too.
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (value < option.min || value > option.max) return std::nullopt;
  return value;
}

int32_t AlarmLimitOf(const Settings& settings, AlarmKind kind) {
  // The enumerator's value is the index, so kAlarmLimitOptions must stay in AlarmKind's order.
  return Stored(settings, kAlarmLimitOptions[int(kind)]).value_or(settings.mostTemp);
}

AlarmOptions AlarmOptionsOf(const Settings& settings) {
  AlarmOptions options;
  for (int k = 0; k < kAlarmKindCount; ++k) {
    const std::optional<int32_t> own = Stored(settings, kAlarmLimitOptions[k]);
    options.ownLimit[size_t(k)] = own.has_value();
    options.limits[size_t(k)] = own.value_or(settings.mostTemp);
  }
  options.holdSeconds = Stored(settings, kAlarmHoldOption).value_or(kAlarmHoldOption.fallback);
  options.clearMargin = Stored(settings, kAlarmMarginOption).value_or(kAlarmMarginOption.fallback);
  options.notify = MoreText(settings, kAlarmFeature, kAlarmNotifyKey) != "false";
  const std::string command = MoreText(settings, kAlarmFeature, kAlarmCommandKey);
  // A command over the limit is dropped whole, since a shortened one could do something else; 1024
  // bytes still pass.
  if (command.size() <= kAlarmCommandMaxLength) options.command = command;
  return options;
}

const char* AlarmKindName(AlarmKind kind) {
  switch (kind) {
    case AlarmKind::kCpu: return kAlarmReadingCpu;
    case AlarmKind::kGpu: return kAlarmReadingGpu;
    case AlarmKind::kDisk: return kAlarmReadingDisk;
    case AlarmKind::kBoard: return kAlarmReadingBoard;
  }
  return "";
}

}  // namespace caldera
