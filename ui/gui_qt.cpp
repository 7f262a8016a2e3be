// The Qt shell's entry: creates the application and the main window.
#include <QApplication>
#include <QWidget>

#include "app/console_options.h"

namespace caldera {

int RunGui(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Kestrel温度监测 - Velmora"));
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.setFixedSize(610, 373);
  window.show();
  return app.exec();
}

}  // namespace caldera
