/*
 * Keeps each fan's mark as a named text among the settings and finds the marks again by their
 * common prefix.
 */
#include "config/alarm_fan_settings.h"

#include "config/sensor_settings.h"
#include "model/alarm_options.h"
#include "model/more_settings.h"

namespace caldera {
namespace {

constexpr char kFanMarkPrefix[] = "StopFan";
constexpr char kMarked[] = "true";

}  // namespace

std::set<std::string> MarkedFansOf(const Settings& settings) {
  std::set<std::string> marked;
  const std::string prefix = MoreSettingName(kAlarmFeature, kFanMarkPrefix);
  // The names are sorted, so those with the prefix lie together and the first other name ends the
  // scan.
  for (auto it = settings.more.lower_bound(prefix); it != settings.more.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    if (it->second != kMarked) continue;
    if (auto key = DecodeSettingName(std::string_view(it->first).substr(prefix.size())); key && !key->empty()) {
      marked.insert(*std::move(key));
    }
  }
  return marked;
}

bool StoreFanMark(SettingsWriter& writer, const std::string& key, bool marked) {
  // Unmarking stores "false" instead of removing the entry; MarkedFansOf skips it.
  return writer.SetMore(kAlarmFeature, kFanMarkPrefix + EncodeSettingName(key), marked ? kMarked : "false");
}

}  // namespace caldera
