#pragma once
// The tray icon's pictures behind a QIcon of our own. Qt's own pixmap icon
// puts every pixmap it hands out into the process-wide QPixmapCache under
// the pixmap's serial number; the tray gets a new icon at every new reading,
// so that cache would fill with pictures never asked for again. This engine
// keeps the few pictures of one icon and gives them out the way Qt's would
// (the smallest at least as large as asked, else the largest, scaled down
// smoothly to fit), caching nothing beyond the icon's own life.
#include <QIconEngine>
#include <QPixmap>

#include <map>
#include <tuple>
#include <vector>

namespace caldera {

class TrayIconEngine final : public QIconEngine {
 public:
  explicit TrayIconEngine(std::vector<QPixmap> pixmaps);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;
  QString key() const override;
  bool isNull() override;

 private:
  const QPixmap* BestMatch(const QSize& size) const;

  std::vector<QPixmap> pixmaps_;
  // Scaled copies by the picture they come from and their size; this icon's only.
  std::map<std::tuple<const QPixmap*, int, int>, QPixmap> scaled_;
};

}  // namespace caldera
