#pragma once
// Whether windows can show their own transparency: true on Wayland and off
// screen, and on X11 only while a compositing manager runs.
namespace caldera {

bool DesktopComposites();

}  // namespace caldera
