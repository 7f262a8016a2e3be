#pragma once
// The Qt application's event loop, as the lifecycle ends it.
#include "app/event_loop.h"

namespace caldera {

class EventLoopQt final : public IEventLoop {
 public:
  // Queued, so that a quit asked for before the loop runs ends it at its start.
  void PostQuit(int code) override;
};

}  // namespace caldera
