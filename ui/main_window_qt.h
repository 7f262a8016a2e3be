#pragma once
// The main window: frameless, 610 x 373, titled "Kestrel温度监测 - Velmora".
// Until its panels are painted it shows a plain frame with the title only.
#include <QWidget>

#include <functional>

#include "app/lifecycle.h"

namespace caldera {

class MainWindowQt : public QWidget {
 public:
  // onClose decides what a close request does (Lifecycle::OnClose).
  explicit MainWindowQt(std::function<CloseOutcome()> onClose);

  void CentreOnWorkArea();
  // Shows, restores from minimised and raises the window.
  void BringUp();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<CloseOutcome()> onClose_;
};

}  // namespace caldera
