#pragma once
// Which areas of the main window a repaint sends. The window is cut into the
// parts that can change while it is shown (a panel's bar and figure, the row
// of panels, the graph, each usage column, the statistics pop-out, each check
// box, ...); each part says what it shows as one comparable value and where
// its pixels can lie. A repaint asks for the parts whose value differs from
// what their last paint on screen showed, over the pixels they held then and
// hold now, so the window ends up as a whole repaint would leave it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/pixel_geometry.h"
#include "ui/render_main_window.h"

namespace caldera {

enum class MainWindowPart {
  kLook,  // colours and limits: every part uses them
  kTrayCheckBox,
  kFloatCheckBox,
  kAutostartCheckBox,
  kSoundButton,
  kPanelRow,  // which panels, where, and the rescan button behind them
  kPanel1,    // the bar and figure of the first panel from the left
  kPanel2,
  kPanel3,
  kPanel4,
  kGraph,
  kCpuColumn,  // with its figure
  kMemoryColumn,
  kStatistics,  // the pop-out, while it is open
};
inline constexpr int kMainWindowPartCount = int(MainWindowPart::kStatistics) + 1;

// What one part shows and the area that holds all of its pixels.
struct PartPicture {
  std::string content;
  PixelRect reach;
};
using MainWindowPictures = std::array<PartPicture, kMainWindowPartCount>;

MainWindowPictures PicturesOf(const MainWindowView& view);

class MainWindowDamage {
 public:
  // Before the first paint every part counts as changed, over the whole window.
  MainWindowDamage();

  // The areas of the parts whose picture differs from their last paint.
  std::vector<PixelRect> Changed(const MainWindowPictures& now) const;

  // The window was painted from now (taken before painting) clipped to an
  // area: covers(rect) holds when the area holds all of rect, touches(rect)
  // when it holds some of it.
  void Painted(const MainWindowPictures& now, const std::function<bool(PixelRect)>& covers,
               const std::function<bool(PixelRect)>& touches);

 private:
  struct Shown {
    bool known = false;  // content is what the screen shows over reach
    std::string content;
    PixelRect reach;  // where the part's pixels on screen can be
  };
  std::array<Shown, kMainWindowPartCount> shown_;
};

}  // namespace caldera
