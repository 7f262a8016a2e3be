#pragma once
// The notice: a frameless callout that lies over the main window at a fixed
// offset, follows it when it moves and shows and hides with it. "我知道啦"
// closes it; "不再提示" also turns it off for later starts. Dragging it
// elsewhere moves it until the main window moves.
#include <QBitmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

#include "app/surface_interfaces.h"
#include "ui/canvas_resources_qt.h"
#include "ui/render_notice_popup.h"

namespace caldera {

class NoticePopupQt : public QWidget, public INoticePopupSurface {
 public:
  // neverAgain stores that the notice is not wanted any more.
  NoticePopupQt(QWidget& mainWindow, std::function<void()> neverAgain);
  ~NoticePopupQt() override;

  // INoticePopupSurface. At most once per run; show: visible at once.
  void Create(bool show) override;
  // With the main window; nothing once closed or before Create.
  void Show(bool show) override;

  // Open: created and not closed by the user.
  bool open() const { return open_; }
  const NoticeLinks& links() const { return links_; }
  void PaintNotice(QPainter& painter);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QBitmap CalloutShape();
  void FollowMainWindow();
  void KeepOffTaskList();
  void WaitForMainWindowOnScreen();
  void Dismiss();
  bool OnLink(QPoint p) const;

  QWidget& mainWindow_;
  std::function<void()> neverAgain_;
  CanvasResourcesQt resources_;
  NoticeLinks links_;
  bool translucent_;
  QPointer<QWindow> watchedWindow_;
  bool waitingForMainWindow_ = false;
  bool created_ = false;
  bool open_ = false;
};

}  // namespace caldera
