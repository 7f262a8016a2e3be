#pragma once
// The alarm's settings beyond the key table, in the element More/Alarm: a
// warning limit per kind that follows "MostTemp" until it is set on its own,
// the hold time and the clear margin, the desktop notice and the command run
// on raise and clear. A stored text that is not a number in its range counts
// as never set.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/settings.h"

namespace caldera {

inline constexpr char kAlarmFeature[] = "Alarm";

// The temperature kinds the alarm watches, in this order everywhere.
enum class AlarmKind : int { kCpu, kGpu, kDisk, kBoard };
inline constexpr int kAlarmKindCount = 4;

struct AlarmNumberOption {
  const char* key;
  int32_t min, max;
  int32_t fallback;  // when not set
};

// The limits' fallback is "MostTemp", not the number here.
inline constexpr AlarmNumberOption kAlarmLimitOptions[kAlarmKindCount] = {
    {"CpuLimit", 20, 120, 90}, {"GpuLimit", 20, 120, 90}, {"DiskLimit", 20, 120, 90}, {"BoardLimit", 20, 120, 90}};
// The defaults keep the alarm of the settings dialog: on at the limit, off below it.
inline constexpr AlarmNumberOption kAlarmHoldOption{"HoldSeconds", 0, 600, 0};
inline constexpr AlarmNumberOption kAlarmMarginOption{"ClearMargin", 0, 30, 0};
inline constexpr int32_t kRecommendedHoldSeconds = 4;
inline constexpr int32_t kRecommendedClearMargin = 3;
inline constexpr char kAlarmNotifyKey[] = "Notify";  // "true" / "false", on unless "false"
inline constexpr char kAlarmCommandKey[] = "Command";
inline constexpr size_t kAlarmCommandMaxLength = 1024;

struct AlarmOptions {
  std::array<int32_t, kAlarmKindCount> limits{};  // each kind's own, else "MostTemp"
  std::array<bool, kAlarmKindCount> ownLimit{};   // set on its own
  int32_t holdSeconds = 0;
  int32_t clearMargin = 0;
  bool notify = true;
  std::string command;  // empty: none
};

AlarmOptions AlarmOptionsOf(const Settings& settings);

// The kind's warning limit: its own when set, else "MostTemp". What the
// alarm raises at and what every bar, pop-up and warning line is coloured by.
int32_t AlarmLimitOf(const Settings& settings, AlarmKind kind);

// text as a whole decimal number (blanks around it allowed) inside the
// option's range, else nothing.
std::optional<int32_t> ParseAlarmNumber(const AlarmNumberOption& option, const std::string& text);

// The kind's name as the texts give it ("CPU", "显卡", "硬盘", "主板").
const char* AlarmKindName(AlarmKind kind);

}  // namespace caldera
