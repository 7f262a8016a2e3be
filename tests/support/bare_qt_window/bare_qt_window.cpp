// A bare Qt window of the main window's size that repaints 20 texts and a
// polyline once a second: what any Qt monitor must at least pay when idle.
#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

namespace {

class RepaintingWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (int i = 0; i < 20; ++i) {
      painter.drawText(10 + (i % 2) * 300, 20 + (i / 2) * 18,
                       QString("Sensor %1: %2").arg(i).arg(40 + (tick_ + i) % 30));
    }
    QPolygon line;
    for (int x = 0; x < 60; ++x) line << QPoint(10 + x * 10, 360 - (x * 7 + tick_ * 13) % 100);
    painter.drawPolyline(line);
    ++tick_;
  }

 private:
  int tick_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RepaintingWindow window;
  window.setWindowTitle("bare Qt window");
  window.resize(610, 373);
  window.show();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &window, qOverload<>(&QWidget::update));
  timer.start(1000);
  return app.exec();
}
