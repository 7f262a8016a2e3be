/*
 * Moves the stored hover to the point and answers what repaints and which cursor shows.
 */
#include "ui/main_window_input.h"

namespace caldera {

MainWindowInput::Move MainWindowInput::OnMove(PixelPoint point, const MainWindowPlaces& places) {
  Move move;
  move.repaint = UpdateHover(hover_, point, places);
  move.handCursor = ShowsHandCursor(point, places);
  return move;
}

}  // namespace caldera
