#pragma once
// The strips' context menu as a Qt menu: its checks and disabled items are
// brought up to date each time it opens; a chosen item runs its command.
#include <QMenu>

#include <functional>

#include "ui/strip_menu.h"

namespace caldera {

class StripMenuQt : public QMenu {
 public:
  StripMenuQt(std::function<StripMenuView()> view, std::function<void(int)> runCommand);

 private:
  void Refresh();
  std::function<StripMenuView()> view_;
};

}  // namespace caldera
