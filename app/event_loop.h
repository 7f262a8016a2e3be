#pragma once
// The event loop the program runs on, as the lifecycle sees it.
namespace caldera {

class IEventLoop {
 public:
  virtual ~IEventLoop() = default;
  // Ends the loop with code once control returns to it; also works before
  // the loop has started.
  virtual void PostQuit(int code) = 0;
};

}  // namespace caldera
