#pragma once
// The settings dialog's controls: ids, kinds and places in dialog units (a
// quarter of the font's average character width across, an eighth of its
// height down). The texts are in model/user_texts.h by the same ids.
#include <string_view>

#include "model/user_texts.h"

namespace caldera {

enum SettingsControlId : int {
  kGroupOther = -1,
  kFreeClipboardBox = 1025,
  kOpenMemManagerBox = 1026,
  kNormalTempField = 1032,
  kUsageNormalField = 1033,
  kNormalTempArrows = 1034,
  kUsageNormalArrows = 1035,
  kMostTempField = 1036,
  kMostTempArrows = 1037,
  kUsageMostField = 1038,
  kCpuColourButton = 1041,
  kDiskColourButton = 1042,
  kGpuColourButton = 1043,
  kBoardColourButton = 1044,
  kRestoreButton = 1052,
  kOkButton = 1053,
  kUsageMostArrows = 1055,
  kUsageNormalColourButton = 1058,
  kUsageMoreColourButton = 1059,
  kUsageMostColourButton = 1060,
  kAlarmFileField = 1061,
  kBrowseButton = 1062,
  kAuditionButton = 1063,
  kRefreshTimeField = 1065,
  kMemManagerTimeField = 1066,
  kRefreshTimeArrows = 1067,
  kOpenVoiceBox = 1070,
  kTimedCleanupRadio = 1071,
  kMemManagerTimeArrows = 1072,
  kLoadCleanupRadio = 1074,
  kMemManagerPercentField = 1075,
  kMemManagerPercentArrows = 1076,
  kCanOverTaskWindowBox = 1078,
  kHideFloatWhenFullScreenBox = 1079,
  kMoreSettingsButton = 1080,
};

enum class ControlKind { kGroup, kLabel, kButton, kDefaultButton, kDigitsEdit, kEdit, kArrows, kCheckBox, kRadio };

struct DialogControl {
  int id;
  ControlKind kind;
  int x, y, width, height;  // dialog units
};

// In creation (tab) order.
inline constexpr DialogControl kSettingsDialogControls[] = {
    {1050, ControlKind::kGroup, 5, 3, 380, 55},
    {1039, ControlKind::kLabel, 12, 16, 52, 13},
    {kCpuColourButton, ControlKind::kButton, 121, 14, 50, 14},
    {1040, ControlKind::kLabel, 216, 16, 52, 13},
    {kGpuColourButton, ControlKind::kButton, 317, 14, 50, 14},
    {1045, ControlKind::kLabel, 12, 40, 52, 13},
    {kDiskColourButton, ControlKind::kButton, 121, 38, 50, 14},
    {1046, ControlKind::kLabel, 216, 40, 52, 13},
    {kBoardColourButton, ControlKind::kButton, 317, 38, 50, 14},
    {1051, ControlKind::kGroup, 5, 61, 380, 53},
    {1047, ControlKind::kLabel, 12, 79, 63, 13},
    {kNormalTempField, ControlKind::kDigitsEdit, 121, 78, 40, 14},
    {kNormalTempArrows, ControlKind::kArrows, 161, 78, 11, 14},
    {1049, ControlKind::kLabel, 216, 79, 68, 13},
    {kMostTempField, ControlKind::kDigitsEdit, 317, 78, 40, 14},
    {kMostTempArrows, ControlKind::kArrows, 357, 78, 11, 14},
    {1056, ControlKind::kGroup, 5, 119, 380, 74},
    {1054, ControlKind::kLabel, 12, 142, 63, 13},
    {kUsageMostField, ControlKind::kDigitsEdit, 82, 139, 40, 14},
    {kUsageMostArrows, ControlKind::kArrows, 122, 139, 11, 14},
    {kUsageMostColourButton, ControlKind::kButton, 139, 139, 50, 14},
    {1057, ControlKind::kLabel, 207, 142, 63, 13},
    {kUsageMoreColourButton, ControlKind::kButton, 271, 139, 50, 14},
    {1048, ControlKind::kLabel, 12, 169, 63, 13},
    {kUsageNormalField, ControlKind::kDigitsEdit, 82, 167, 40, 14},
    {kUsageNormalArrows, ControlKind::kArrows, 122, 167, 11, 14},
    {kUsageNormalColourButton, ControlKind::kButton, 139, 167, 50, 14},
    {-1, ControlKind::kGroup, 5, 197, 380, 133},
    {kCanOverTaskWindowBox, ControlKind::kCheckBox, 12, 210, 136, 10},
    {kHideFloatWhenFullScreenBox, ControlKind::kCheckBox, 248, 210, 136, 10},
    {kOpenVoiceBox, ControlKind::kCheckBox, 12, 226, 56, 10},
    // In the free space right of "开启报警音", over the OK button's column.
    {kMoreSettingsButton, ControlKind::kButton, 322, 223, 59, 14},
    {1068, ControlKind::kLabel, 21, 243, 115, 13},
    {kAlarmFileField, ControlKind::kEdit, 139, 242, 134, 13},
    {kBrowseButton, ControlKind::kButton, 277, 241, 50, 14},
    {kAuditionButton, ControlKind::kButton, 331, 241, 50, 14},
    {kOpenMemManagerBox, ControlKind::kCheckBox, 12, 261, 64, 10},
    {kTimedCleanupRadio, ControlKind::kRadio, 21, 277, 48, 10},
    {kMemManagerTimeField, ControlKind::kEdit, 77, 274, 40, 14},
    {kMemManagerTimeArrows, ControlKind::kArrows, 118, 274, 11, 14},
    {1073, ControlKind::kLabel, 133, 276, 9, 13},
    {kLoadCleanupRadio, ControlKind::kRadio, 179, 277, 85, 10},
    {kMemManagerPercentField, ControlKind::kEdit, 266, 275, 40, 14},
    {kMemManagerPercentArrows, ControlKind::kArrows, 307, 275, 11, 14},
    {1077, ControlKind::kLabel, 321, 277, 56, 13},
    {kFreeClipboardBox, ControlKind::kCheckBox, 21, 294, 112, 10},
    {1064, ControlKind::kLabel, 12, 312, 129, 13},
    {kRefreshTimeField, ControlKind::kDigitsEdit, 149, 310, 40, 14},
    {kRefreshTimeArrows, ControlKind::kArrows, 190, 310, 10, 14},
    {1069, ControlKind::kLabel, 205, 312, 9, 13},
    {kRestoreButton, ControlKind::kButton, 251, 308, 59, 16},
    {kOkButton, ControlKind::kDefaultButton, 322, 308, 59, 16},
};

// The text of a control, empty for one without.
constexpr std::string_view SettingsControlText(int id) {
  for (const ControlText& row : kSettingsDialogTexts)
    if (row.id == id) return row.text;
  return {};
}

// Dialog units to pixels for a font whose average character is baseX pixels
// wide and whose line is baseY pixels high, rounded to the nearest pixel.
struct DialogUnits {
  int baseX = 6, baseY = 13;
  constexpr int X(int units) const { return (units * baseX + 2) / 4; }
  constexpr int Y(int units) const { return (units * baseY + 4) / 8; }
};

// The painted swatches and scales are placed in pixels of this reference
// font; other fonts scale them with the controls.
inline constexpr DialogUnits kReferenceDialogUnits{6, 13};

}  // namespace caldera
