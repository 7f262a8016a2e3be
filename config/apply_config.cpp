#include "config/apply_config.h"

namespace caldera {
namespace {

struct ApplyInput {
  ConfigStore& store;
  const RunState& run;
  Settings& settings;
};

struct KeyRule;
using ApplyFn = void (*)(const KeyRule& rule, ApplyInput& in);

// One row per key (a colour row covers its "R", "G" and "B"), in reading order.
struct KeyRule {
  const char* section;
  const char* key;
  ApplyFn apply;
};

template <bool Settings::*Field>
void Flag(const KeyRule& rule, ApplyInput& in) {
  in.settings.*Field = in.store.GetBoolOrInit(rule.section, rule.key);
}

template <int32_t Settings::*Field>
void Number(const KeyRule& rule, ApplyInput& in) {
  in.settings.*Field = in.store.GetIntOrInit(rule.section, rule.key);
}

// "0" (the init text) and anything not above 0 leave the built-in value.
template <int32_t Settings::*Field>
void PositiveNumber(const KeyRule& rule, ApplyInput& in) {
  const int32_t value = in.store.GetIntOrInit(rule.section, rule.key);
  if (value > 0) in.settings.*Field = value;
}

void WindowSwitches(const KeyRule& rule, ApplyInput& in) {
  if (in.run.hiddenMode) {
    in.settings.floatWindow = false;
    in.settings.taskWindow = false;
    return;
  }
  in.settings.floatWindow = in.run.floatFromCommandLine || in.store.GetBoolOrInit(rule.section, "FloatWindow");
  in.settings.taskWindow = in.store.GetBoolOrInit(rule.section, "TaskWindow");
}

void ShowInfoType(const KeyRule& rule, ApplyInput& in) {
  const int32_t value = in.store.GetIntOrInit(rule.section, rule.key);
  in.settings.showInfoType = value == 0 ? uint8_t{63} : static_cast<uint8_t>(value & 0xFF);
}

void RefreshTime(const KeyRule& rule, ApplyInput& in) {
  const int32_t value = in.store.GetIntOrInit(rule.section, rule.key);
  in.settings.refreshTime = value == 0 ? 3 : value;
}

void MusicPath(const KeyRule& rule, ApplyInput& in) {
  in.settings.musicPath = in.store.GetStringOrInit(rule.section, rule.key);
  in.settings.alarmFilePath = AlarmFileFromMusicPath(in.settings.musicPath);
}

// A colour is taken when any component is above 0, each cut to its low 8 bits;
// 0, 0, 0 keeps the built-in colour, so pure black cannot be configured.
template <ColourSetting Settings::*Field, uint8_t Alpha>
void Colour(const KeyRule& rule, ApplyInput& in) {
  const int32_t red = in.store.GetIntOrInit(rule.section, "R");
  const int32_t green = in.store.GetIntOrInit(rule.section, "G");
  const int32_t blue = in.store.GetIntOrInit(rule.section, "B");
  if (red <= 0 && green <= 0 && blue <= 0) return;
  in.settings.*Field = ColourSetting{static_cast<uint8_t>(red & 0xFF), static_cast<uint8_t>(green & 0xFF),
                                     static_cast<uint8_t>(blue & 0xFF), Alpha};
}

constexpr KeyRule kKeyRules[] = {
    {"Notice", "Show", &Flag<&Settings::noticeShow>},
    {"Set", "FloatWindow TaskWindow", &WindowSwitches},
    {"Set", "XPosition", &Number<&Settings::xPosition>},
    {"Set", "YPosition", &Number<&Settings::yPosition>},
    {"Set", "ShowFloatWindowALL", &Flag<&Settings::showFloatWindowAll>},
    {"Set", "HideFloatWhenFullScreen", &Flag<&Settings::hideFloatWhenFullScreen>},
    {"ShowType", "ShowInfoType", &ShowInfoType},
    {"CPUColor", "R G B", &Colour<&Settings::cpuColor, 255>},
    {"GraphicColor", "R G B", &Colour<&Settings::graphicColor, 200>},
    {"HardDiskColor", "R G B", &Colour<&Settings::hardDiskColor, 150>},
    {"MotherBoardColor", "R G B", &Colour<&Settings::motherBoardColor, 120>},
    {"UsageNormalColor", "R G B", &Colour<&Settings::usageNormalColor, 255>},
    {"UsageMoreColor", "R G B", &Colour<&Settings::usageMoreColor, 255>},
    {"UsageMostColor", "R G B", &Colour<&Settings::usageMostColor, 255>},
    {"TempSet", "NormalTemp", &PositiveNumber<&Settings::normalTemp>},
    {"TempSet", "MostTemp", &PositiveNumber<&Settings::mostTemp>},
    {"UsageSet", "UsageNormal", &PositiveNumber<&Settings::usageNormal>},
    {"UsageSet", "UsageMost", &PositiveNumber<&Settings::usageMost>},
    {"FreeMemSet", "FreeClipboard", &Flag<&Settings::freeClipboard>},
    {"SecondSet", "RefreshTime", &RefreshTime},
    {"MusicSet", "MusicPath", &MusicPath},
    {"MusicSet", "OpenVoice", &Flag<&Settings::openVoice>},
    {"FreeMemSet", "OpenMemManager", &Flag<&Settings::openMemManager>},
    {"FreeMemSet", "MemManagerType", &PositiveNumber<&Settings::memManagerType>},
    {"FreeMemSet", "MemManagerTime", &PositiveNumber<&Settings::memManagerTime>},
    {"FreeMemSet", "MemManagerPercent", &PositiveNumber<&Settings::memManagerPercent>},
    {"FloatWindowSet", "Lock", &Flag<&Settings::floatLock>},
    {"FloatWindowSet", "CanOverTaskWindow", &Flag<&Settings::canOverTaskWindow>},
    {"FloatWindowSet", "bg", &Flag<&Settings::floatBackground>},
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string AlarmFileFromMusicPath(const std::string& musicPath) {
  const std::string tail = musicPath.size() <= 3 ? musicPath : musicPath.substr(musicPath.size() - 3);
  std::string lower;
  for (char c : tail) lower += LowerAscii(c);
  return (lower == "mp3" || lower == "wma") ? std::string() : musicPath;
}

void ApplyConfig(ConfigStore& store, const RunState& run, Settings& settings) {
  ApplyInput in{store, run, settings};
  for (const KeyRule& rule : kKeyRules) rule.apply(rule, in);
}

WindowVisibility ReloadWindowVisibility(ConfigStore& store, RunState& run, Settings& settings) {
  store.RefreshIfChangedOnDisk();
  settings.floatWindow = store.GetBoolOrInit("Set", "FloatWindow");
  settings.taskWindow = store.GetBoolOrInit("Set", "TaskWindow");
  run.hiddenMode = false;
  return WindowVisibility{settings.taskWindow, settings.floatWindow};
}

}  // namespace caldera
