#pragma once
// The messages other programs send to the main window: the feed subscription
// (copied data), the floating window's query and toggle, and its docking side.
// The channel keeps or ends the subscribed connection itself; the handlers
// here do what the program does besides.
#include <cstdint>

#include "app/event_loop.h"
#include "app/lifecycle.h"
#include "app/windows_and_services.h"
#include "ipc/message_channel_dispatch.h"
#include "model/run_state.h"
#include "model/settings.h"

namespace caldera {

inline constexpr int kDockSideCount = 5;  // sides 0 … 4

class ProgramMessages {
 public:
  ProgramMessages(RunState& run, Settings& settings, const WindowsAndServices& surfaces, Lifecycle& lifecycle,
                  IEventLoop& loop)
      : run_(run), settings_(settings), surfaces_(surfaces), lifecycle_(lifecycle), loop_(loop) {}

  void RegisterWith(MessageDispatcher& dispatcher);

  // Any data kind but the subscription's ends a hidden data provider at once,
  // without the shutdown sequence. Returns 0.
  int64_t OnCopiedData(const ChannelMessage& message);
  // 1 while the floating window is switched on, even when a full-screen
  // program hides it.
  int64_t OnQueryFloatShown() const { return settings_.floatWindow ? 1 : 0; }
  // Switches the floating window over; switching it off may end the program.
  // Nothing happens while the window does not exist. Returns 0.
  int64_t OnToggleFloat();
  // A side outside 0 … 4 is ignored, as is any side while the window does not
  // exist. Returns 0.
  int64_t OnSetDockSide(int64_t side);

 private:
  RunState& run_;
  Settings& settings_;
  const WindowsAndServices& surfaces_;
  Lifecycle& lifecycle_;
  IEventLoop& loop_;
};

}  // namespace caldera
