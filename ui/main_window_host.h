#pragma once
// What the main window's input side asks of the window itself, beyond the
// lifecycle's IMainWindowSurface: its state on screen, partial repaints and
// deferred work. UI thread only.
#include <functional>

#include "ui/pixel_geometry.h"

namespace caldera {

class IMainWindowHost {
 public:
  virtual ~IMainWindowHost() = default;
  virtual bool IsVisible() = 0;
  virtual bool IsMinimised() = 0;
  virtual void Minimise() = 0;
  virtual void RestoreFromMinimised() = 0;
  virtual void Invalidate(PixelRect area) = 0;
  // The check box "开机启动" shows on; repaints it when that changed.
  virtual void SetAutostartRegistered(bool on) = 0;
  // Runs job on the UI thread once the current event is handled.
  virtual void Post(std::function<void()> job) = 0;
};

}  // namespace caldera
