#pragma once
// The main window: frameless, 610 x 373, titled "Kestrel温度监测 - Velmora".
// Until its panels are painted it shows a plain frame with the title only.
#include <QWidget>

#include <functional>

#include "app/lifecycle.h"
#include "app/surface_interfaces.h"

namespace caldera {

class MainWindowQt : public QWidget, public IMainWindowSurface {
 public:
  // onClose decides what a close request does (Lifecycle::OnClose).
  explicit MainWindowQt(std::function<CloseOutcome()> onClose);

  // IMainWindowSurface
  void Show(bool show) override { setVisible(show); }
  void Activate() override;
  void CentreOnWorkArea() override;
  void Invalidate() override { update(); }
  void InvalidateGraph() override { update(); }
  // QWidget::close sends the close event synchronously, also to a hidden window.
  void Close() override { close(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<CloseOutcome()> onClose_;
};

}  // namespace caldera
