// The yardstick of the idle measurement: a bare Qt program that shows a
// 168 x 23 frameless strip and repaints it once a second with a changing text.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class Strip : public QWidget {
 public:
  Strip() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(168, 23);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] {
      ++ticks_;
      update();
    });
    timer_.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), QColor(0, 0, 0, 204));
    p.fillRect(QRect(0, 0, 40 + ticks_ % 100, 23), QColor(125, 177, 0));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("CPU: %1 ℃").arg(40 + ticks_ % 20));
  }

 private:
  QTimer timer_;
  int ticks_ = 0;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Strip strip;
  strip.move(100, 100);
  strip.show();
  return app.exec();
}
