/*
 * Holds the table that ties a section and key of the settings file to a Settings member and the
 * rule for reading it. Readers walk the rows in order through SettingKeys, while a writer starts
 * from a member and finds its row with FindSettingKey. Both see the same rows, so a key is renamed
 * or moved in one place.
 */
#include "config/settings_keys.h"

namespace caldera {
namespace {

using S = Settings;

// A colour row has a null key and carries its opacity as the last value, such as 200 for
// GraphicColor; the other rows leave it at 255. Each member should appear once, since the lookup
// stops at the first match.
const SettingKey kSettingKeys[] = {
    {"Notice", "Show", &S::noticeShow, KeyRule::kFlag},
    {"Set", "FloatWindow", &S::floatWindow, KeyRule::kFloatWindow},
    {"Set", "TaskWindow", &S::taskWindow, KeyRule::kTaskWindow},
    {"Set", "XPosition", &S::xPosition, KeyRule::kNumber},
    {"Set", "YPosition", &S::yPosition, KeyRule::kNumber},
    {"Set", "ShowFloatWindowALL", &S::showFloatWindowAll, KeyRule::kFlag},
    {"Set", "HideFloatWhenFullScreen", &S::hideFloatWhenFullScreen, KeyRule::kFlag},
    {"ShowType", "ShowInfoType", &S::showInfoType, KeyRule::kShowInfoType},
    {"CPUColor", nullptr, &S::cpuColor, KeyRule::kColour, 255},
    {"GraphicColor", nullptr, &S::graphicColor, KeyRule::kColour, 200},
    {"HardDiskColor", nullptr, &S::hardDiskColor, KeyRule::kColour, 150},
    {"MotherBoardColor", nullptr, &S::motherBoardColor, KeyRule::kColour, 120},
    {"UsageNormalColor", nullptr, &S::usageNormalColor, KeyRule::kColour, 255},
    {"UsageMoreColor", nullptr, &S::usageMoreColor, KeyRule::kColour, 255},
    {"UsageMostColor", nullptr, &S::usageMostColor, KeyRule::kColour, 255},
    {"TempSet", "NormalTemp", &S::normalTemp, KeyRule::kPositiveNumber},
    {"TempSet", "MostTemp", &S::mostTemp, KeyRule::kPositiveNumber},
    {"UsageSet", "UsageNormal", &S::usageNormal, KeyRule::kPositiveNumber},
    {"UsageSet", "UsageMost", &S::usageMost, KeyRule::kPositiveNumber},
    {"FreeMemSet", "FreeClipboard", &S::freeClipboard, KeyRule::kFlag},
    {"SecondSet", "RefreshTime", &S::refreshTime, KeyRule::kRefreshTime},
    {"MusicSet", "MusicPath", &S::musicPath, KeyRule::kMusicPath},
    {"MusicSet", "OpenVoice", &S::openVoice, KeyRule::kFlag},
    {"FreeMemSet", "OpenMemManager", &S::openMemManager, KeyRule::kFlag},
    {"FreeMemSet", "MemManagerType", &S::memManagerType, KeyRule::kPositiveNumber},
    {"FreeMemSet", "MemManagerTime", &S::memManagerTime, KeyRule::kPositiveNumber},
    {"FreeMemSet", "MemManagerPercent", &S::memManagerPercent, KeyRule::kPositiveNumber},
    {"FloatWindowSet", "Lock", &S::floatLock, KeyRule::kFlag},
    {"FloatWindowSet", "CanOverTaskWindow", &S::canOverTaskWindow, KeyRule::kFlag},
    {"FloatWindowSet", "bg", &S::floatBackground, KeyRule::kFlag},
};

}  // namespace

std::span<const SettingKey> SettingKeys() { return kSettingKeys; }

const SettingKey* FindSettingKey(const SettingField& field) {
  for (const SettingKey& row : kSettingKeys) {
    // Variants are equal only when they hold the same alternative and the same member pointer, so
    // a bool member never matches an int32_t one. The returned pointer refers to the static table
    // and needs no release.
    if (row.field == field) return &row;
  }
  return nullptr;
}

}  // namespace caldera
