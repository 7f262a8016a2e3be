#pragma once
// The graphics tip: a small frameless modal dialog, painted like the main
// window, that suggests the vendor's driver when no graphics temperature
// could be read. Its buttons open the vendors' home pages in the browser.
#include <QDialog>

#include "app/surface_interfaces.h"

namespace caldera {

// The dialog's results: the buttons' numbers.
enum GraphicsTipResult : int { kTipCancelled = 2, kTipNvidia = 3, kTipAmd = 1079 };

class GraphicsTipDialog : public QDialog {
 public:
  explicit GraphicsTipDialog(QWidget* centreOn);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OpenAndClose(const char* address, int result);
  bool translucent_;
};

class GraphicsTipQt : public IGraphicsTipSurface {
 public:
  // The dialog is centred on mainWindow while it is shown.
  explicit GraphicsTipQt(QWidget& mainWindow) : mainWindow_(mainWindow) {}

  // Runs the dialog; true once it has been shown, whichever way it closed.
  bool ShowModal() override;

 private:
  QWidget& mainWindow_;
};

}  // namespace caldera
