#pragma once
// The tray icon's pictures behind a QIcon of our own. Qt's own pixmap icon
// puts every pixmap it hands out into the process-wide QPixmapCache under
// the pixmap's serial number; the tray gets a new icon at every new reading,
// so that cache would fill with pictures never asked for again. This engine
// keeps the few pictures of one icon and gives them out the way Qt's would
// (the smallest at least as large as asked, else the largest, scaled down
// smoothly to fit), caching nothing beyond the icon's own life. Each picture
// is painted when first asked for: a tray asks for one size, and the fonts of
// the sizes it never shows (the large ones label the kind in Chinese) are
// then never loaded.
#include <QIconEngine>
#include <QPixmap>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace caldera {

class TrayIconEngine final : public QIconEngine {
 public:
  // The square pictures of these sizes, each painted by paint on first use.
  using Painter = std::function<QPixmap(int size)>;
  TrayIconEngine(std::vector<int> sizes, Painter paint);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;
  QString key() const override;
  bool isNull() override;

 private:
  // The index of the picture that serves size; -1 when there is none.
  int BestMatch(const QSize& size) const;
  const QPixmap& Picture(int index);

  std::vector<int> sizes_;
  Painter paint_;
  std::vector<QPixmap> pixmaps_;  // by index into sizes_; null until painted
  // Scaled copies by the picture they come from and their size; this icon's only.
  std::map<std::tuple<int, int, int>, QPixmap> scaled_;
};

}  // namespace caldera
