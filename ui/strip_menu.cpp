/*
 * Supplies the menu's fixed list of entries and, separately, the state of a single command. The
 * list never changes after its first use, while StripMenuState works out its answer on each call
 * from the settings, run state and sensor flags in the view, and changes none of them.
 */
#include "ui/strip_menu.h"

#include "model/user_texts.h"

namespace caldera {

const std::array<StripMenuItem, 22>& StripMenuItems() {
  // The size is part of the type: with fewer entries than 22 the rest would silently become 0 and
  // null, like the entries between the groups.
  static const std::array<StripMenuItem, 22> items{{
      {kCommandShowMainWindow, kMenuShowMainWindow},
      {kCommandShowFloatWindow, kMenuShowFloatWindow},
      {kCommandShowTaskWindow, kMenuShowTaskWindow},
      {0, nullptr},
      {kCommandFloatTopmost, kMenuFloatOnTop},
      {kCommandFloatLock, kMenuFloatLock},
      {kCommandFloatBackground, kMenuFloatBackground},
      {0, nullptr},
      {kCommandRotateCpuTemperature + 0, kMenuItems[0]},
      {kCommandRotateCpuTemperature + 1, kMenuItems[1]},
      {kCommandRotateCpuTemperature + 2, kMenuItems[2]},
      {kCommandRotateCpuTemperature + 3, kMenuItems[3]},
      {kCommandRotateCpuTemperature + 4, kMenuItems[4]},
      {kCommandRotateCpuTemperature + 5, kMenuItems[5]},
      {0, nullptr},
      {kCommandSettings, kMenuSettings},
      {kCommandMoreSettings, kMenuMoreSettings},
      {kCommandHistory, kMenuHistory},
      {kCommandSensorWindow, kMenuSensorWindow},
      {kCommandCleanMemory, kMenuMemoryCleanup},
      {kCommandAlarmSound, kMenuAlarmSound},
      {kCommandExit, kMenuExit},
  }};
  return items;
}

StripMenuItemState StripMenuState(int command, const StripMenuView& view) {
  const Settings& s = view.settings;
  switch (command) {
    case kCommandShowMainWindow: return {view.run.showMainWindow, true};
    case kCommandShowFloatWindow: return {view.floatShown, true};
    case kCommandShowTaskWindow: return {view.trayShown, true};
    case kCommandFloatTopmost: return {s.showFloatWindowAll, true};
    case kCommandFloatLock: return {s.floatLock, true};
    case kCommandAlarmSound: return {s.openVoice, true};
    default: break;
  }
  // Relies on the rotation commands having consecutive numbers, since the distance from the first
  // one is also the bit number in showInfoType. A value of 5 has bits 0 and 2 set, so the first
  // and third items are on.
  if (command >= kCommandRotateCpuTemperature && command <= kCommandRotateMemoryUsage) {
    const int item = command - kCommandRotateCpuTemperature;
    const bool bit = (s.showInfoType.get() & (1u << item)) != 0;
    // Items from 4 up depend on no sensor flag.
    if (item >= 4) return {bit, true};
    const SensorFlags& f = view.records.flags;
    const bool valid = item == 0   ? f.cpuValid.get()
                       : item == 1 ? f.gpuValid.get()
                       : item == 2 ? f.diskValid.get()
                                   : f.boardValid.get();
    // An invalid sensor shows as off even when its bit is set; the stored bit is left as it is, so
    // the choice returns once the sensor is valid again.
    return {bit && valid, valid};
  }
  // Any other command gets the default state.
  return {};
}

}  // namespace caldera
