/*
 * Builds the alarm notice texts from facts the caller has gathered. DescribeRaise and
 * DescribeClear collect their lines through AddLine, which puts a newline only between lines, so a
 * raise text without any matching fact is empty. AlarmKindNames and FanNoticeName produce names of
 * the sort those lines print.
 */
#include "services/alarm_notice.h"

#include <cstdio>

#include "model/user_texts.h"

namespace caldera {
namespace {

// In AlarmKind order, because AlarmKindNames uses one index for both the kind and its panel.
constexpr SensorPanel kPanelOfKind[kAlarmKindCount] = {SensorPanel::kCpu, SensorPanel::kGpu, SensorPanel::kDisk,
                                                       SensorPanel::kBoard};

void AddLine(std::string& text, const std::string& line) {
  if (!text.empty()) text += '\n';
  text += line;
}

std::string FanLine(const char* format, const std::string& name) {
  char line[320];
  // The format must take exactly one string; a line longer than 319 bytes is cut.
  std::snprintf(line, sizeof line, format, name.c_str());
  return line;
}

}  // namespace

std::string DescribeRaise(const AlarmRaiseFacts& facts) {
  std::string text;
  char line[320];
  for (size_t k = 0; k < size_t(kAlarmKindCount); ++k) {
    if (!facts.state[k].raised) continue;
    std::snprintf(line, sizeof line, kAlarmNoticeTemperatureFormat, facts.kindNames[k].c_str(),
                  double(facts.readings[k]), int(facts.limits.limits[k]));
    AddLine(text, line);
  }
  for (const std::string& fan : facts.stoppedFans) AddLine(text, FanLine(kAlarmNoticeFanStoppedFormat, fan));
  // Judged from the load itself, not from a raised flag: with usageMost at 90, a load of 90 adds
  // the line and 89 does not.
  if (facts.memoryLoad >= facts.usageMost) {
    std::snprintf(line, sizeof line, kAlarmNoticeMemoryFormat, int(facts.memoryLoad), int(facts.usageMost));
    AddLine(text, line);
  }
  return text;
}

std::string DescribeClear(bool readings, const std::vector<FanClearLine>& fans) {
  std::string text;
  // When only fans cleared, the text begins with the first fan's line instead.
  if (readings || fans.empty()) text = kAlarmClearedBody;
  for (const FanClearLine& fan : fans) {
    AddLine(text, FanLine(fan.turning ? kAlarmClearedFanTurningFormat : kAlarmClearedFanReleasedFormat, fan.name));
  }
  return text;
}

std::array<std::string, kAlarmKindCount> AlarmKindNames(const SensorRecords& records) {
  std::array<std::string, kAlarmKindCount> names;
  std::optional<SensorChoices> choices;  // taken once, and only when a kind has a chosen source
  for (size_t k = 0; k < names.size(); ++k) {
    names[k] = AlarmKindName(AlarmKind(k));
    const std::optional<ChosenReading> applied = records.choices.applied(kPanelOfKind[k]);
    // Without an applied choice the kind's own word, set just above, stays.
    if (!applied) continue;
    if (!choices) choices = records.choices.get();
    const auto named = choices->readingNames.find(applied->key);
    // A stored name that is empty counts as not renamed.
    if (named != choices->readingNames.end() && !named->second.empty()) names[k] = named->second;
  }
  return names;
}

std::string FanNoticeName(const SensorInventory& inventory, const SensorChoices& choices, const std::string& key) {
  const InventoryReading* reading = inventory.FindByBinding(key);
  return reading == nullptr ? key : DisplayName(*reading, choices);
}

}  // namespace caldera
