/*
 * Writes the readings as one block of text per redraw, ended by the hint when it applies, and
 * stays silent for good after the first failed write.
 */
#include "main/console_view.h"

#include <cerrno>
#include <string>

#include "app/console_readings.h"

namespace caldera {

bool ConsoleView::ShowsHint() const {
  const bool nothingFound = run_.discoveryDone.get() && !AnyTemperatureValid(records_.flags);
  return nothingFound && !noTemperatureHint_.empty() && (inPlace_ || !hintShown_);
}

void ConsoleView::Redraw() {
  if (failed_) return;
  std::string text = FormatConsoleReadings(records_, run_);
  if (ShowsHint()) {
    text += "\n" + noTemperatureHint_;
    hintShown_ = true;
  }
  if (inPlace_) {
    text.insert(0, "\x1b[H\x1b[2J");  // cursor home, clear the screen
  } else if (blocks_ > 0) {
    text.insert(0, "\n");  // one empty line between blocks
  }
  std::fputs(text.c_str(), out_);
  // The result of fputs is ignored, so the stream's error flag, which stays set, is checked along
  // with the flush.
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    failed_ = true;
    if (onWriteFailed_) onWriteFailed_(errno);
    return;
  }
  ++blocks_;
}

}  // namespace caldera
