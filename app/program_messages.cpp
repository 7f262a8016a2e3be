/*
 * Answers messages from other programs by acting on the shared settings, the floating window or
 * the event loop. The registered handlers capture this object, so it must live as long as the
 * dispatcher may call them.
 */
#include "app/program_messages.h"

#include "model/sensor_feed_record.h"

namespace caldera {

void ProgramMessages::RegisterWith(MessageDispatcher& dispatcher) {
  dispatcher.Register(WM_COPYDATA_MESSAGE, [this](const ChannelMessage& m) { return OnCopiedData(m); });
  dispatcher.Register(UM_QUERY_FLOAT_SHOWN, [this](const ChannelMessage&) { return OnQueryFloatShown(); });
  dispatcher.Register(UM_TOGGLE_FLOAT, [this](const ChannelMessage&) { return OnToggleFloat(); });
  dispatcher.Register(UM_SET_DOCK_SIDE, [this](const ChannelMessage& m) { return OnSetDockSide(m.lParam); });
}

int64_t ProgramMessages::OnCopiedData(const ChannelMessage& message) {
  if (message.lParam != kFeedSubscribeKind && run_.hiddenMode) loop_.PostQuit(0);
  return 0;
}

// The stored FloatWindow setting is left as it is: the toggle lasts for this run.
int64_t ProgramMessages::OnToggleFloat() {
  if (!surfaces_.floatWindow->Exists()) return 0;
  if (settings_.floatWindow) {
    surfaces_.floatWindow->Show(false);
    settings_.floatWindow = false;
    // Comes after the window is hidden and the switch is off, so the check meets the new state.
    lifecycle_.ExitIfNothingShown();
  } else {
    surfaces_.floatWindow->Show(true);
    settings_.floatWindow = true;
  }
  return 0;
}

int64_t ProgramMessages::OnSetDockSide(int64_t side) {
  // The range is tested on the 64-bit value before the cast: 4294967297 is refused here, where
  // narrowing first would turn it into side 1.
  if (!surfaces_.floatWindow->Exists() || side < 0 || side >= kDockSideCount) return 0;
  surfaces_.floatWindow->SetDockSide(static_cast<int>(side));
  return 0;
}

}  // namespace caldera
