// The strips' context menu: its items in order, and which are checked and
// which disabled for the current state.
#include "ui/strip_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/user_texts.h"

namespace caldera {
namespace {

TEST(StripMenu, ChecksAndDisablesByTheState) {
  Settings settings;
  RunState run;
  SensorRecords records;
  settings.showInfoType = 0x01 | 0x02 | 0x20;
  records.flags.cpuValid = true;
  records.flags.gpuValid = false;
  settings.floatLock = true;
  settings.showFloatWindowAll = false;
  run.showMainWindow = false;
  const StripMenuView view{settings, run, records, true, false};
  EXPECT_EQ(StripMenuState(kCommandRotateCpuTemperature + 0, view), (StripMenuItemState{true, true}));
  // Its bit is set but there is no graphics reading: unchecked and disabled.
  EXPECT_EQ(StripMenuState(kCommandRotateCpuTemperature + 1, view), (StripMenuItemState{false, false}));
  EXPECT_EQ(StripMenuState(kCommandRotateCpuTemperature + 2, view), (StripMenuItemState{false, false}));
  // The usages are checked by their bits alone.
  EXPECT_EQ(StripMenuState(kCommandRotateCpuTemperature + 4, view), (StripMenuItemState{false, true}));
  EXPECT_EQ(StripMenuState(kCommandRotateMemoryUsage, view), (StripMenuItemState{true, true}));
  EXPECT_EQ(StripMenuState(kCommandFloatLock, view), (StripMenuItemState{true, true}));
  EXPECT_EQ(StripMenuState(kCommandFloatTopmost, view), (StripMenuItemState{false, true}));
  EXPECT_EQ(StripMenuState(kCommandShowMainWindow, view), (StripMenuItemState{false, true}));
  EXPECT_EQ(StripMenuState(kCommandShowFloatWindow, view), (StripMenuItemState{true, true}));
  EXPECT_EQ(StripMenuState(kCommandShowTaskWindow, view), (StripMenuItemState{false, true}));
  EXPECT_EQ(StripMenuState(kCommandAlarmSound, view), (StripMenuItemState{settings.openVoice, true}));
}

TEST(StripMenu, ItemsInOrderWithTheirTexts) {
  const auto& items = StripMenuItems();
  EXPECT_EQ(items.front().command, kCommandShowMainWindow);
  EXPECT_EQ(std::string(items[1].text), kMenuShowFloatWindow);
  EXPECT_EQ(items.back().command, kCommandExit);
  // "更多设置" follows "温控设置".
  const auto settings = std::find_if(items.begin(), items.end(), [](auto& i) { return i.command == kCommandSettings; });
  ASSERT_NE(settings + 1, items.end());
  EXPECT_EQ(settings[1].command, kCommandMoreSettings);
  EXPECT_EQ(std::string(settings[1].text), "更多设置");
  // "历史记录" follows them.
  EXPECT_EQ(settings[2].command, kCommandHistory);
  EXPECT_EQ(std::string(settings[2].text), "历史记录");
  int rotation = 0;
  for (const StripMenuItem& item : items) {
    if (item.command >= kCommandRotateCpuTemperature && item.command <= kCommandRotateMemoryUsage) {
      EXPECT_EQ(std::string(item.text), kMenuItems[item.command - kCommandRotateCpuTemperature]);
      ++rotation;
    }
    // Bit 6 has no menu item.
    EXPECT_NE(item.command, kCommandRotateBit6);
  }
  EXPECT_EQ(rotation, 6);
}

}  // namespace
}  // namespace caldera
