#include "ui/main_window_input.h"

namespace caldera {

MainWindowInput::Move MainWindowInput::OnMove(PixelPoint point) {
  const MainWindowMovingAreas areas = Areas();
  Move move;
  move.repaint = UpdateHover(hover_, point, areas);
  move.handCursor = ShowsHandCursor(point, areas);
  return move;
}

void MainWindowInput::OnRelease(PixelPoint point) {
  const MainWindowMovingAreas areas = Areas();
  commands_.Click(AreaAt(point, areas), areas);
}

}  // namespace caldera
