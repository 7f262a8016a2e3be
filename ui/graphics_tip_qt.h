#pragma once
// The graphics tip: a small frameless modal dialog, painted like the main
// window, that suggests the vendor's driver when no graphics temperature
// could be read. Its buttons open the vendors' home pages in the browser.
#include <QDialog>

#include <memory>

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

  // Opens the dialog, modal to the application, and returns true: it has
  // been shown, whichever way it is closed later. While it is open a
  // second call shows no second dialog.
  bool ShowModal() override;

  // The open dialog; null before ShowModal and once it has closed.
  GraphicsTipDialog* dialog() const { return dialog_.get(); }

 private:
  QWidget& mainWindow_;
  std::unique_ptr<GraphicsTipDialog> dialog_;
};

}  // namespace caldera
