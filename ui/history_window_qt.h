#pragma once
// The window "历史记录": one plot per kind, stacked over a shared time axis,
// for a range chosen by buttons, with "导出CSV" and "清除". Reading the
// store, writing an export and clearing the store run on the window's own
// worker thread; the window shows the result when it arrives and stays
// responsive meanwhile. A result for a range the user has since left is
// dropped.
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/surface_interfaces.h"
#include "model/settings.h"
#include "ui/canvas_resources_qt.h"
#include "ui/history_source.h"
#include "ui/render_history_plot.h"

namespace caldera {

class HistoryPlotsWidgetQt final : public QWidget {
 public:
  HistoryPlotsWidgetQt(const Settings& settings, QWidget* parent);

  // The history of the range; nullopt while there is none to show.
  void SetTable(std::optional<HistoryTable> table, HistoryRange range, int64_t from, int64_t to);
  const HistoryPlot& plot(HistoryKind kind) const { return plots_[kind]; }
  const std::optional<HistoryPointer>& pointer() const { return pointer_; }
  QSize sizeHint() const override { return {760, 700}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Rebuild();

  const Settings& settings_;
  CanvasResourcesQt resources_;
  std::optional<HistoryTable> table_;
  HistoryRange range_ = kHistoryLastHour;
  int64_t from_ = 0, to_ = 0;
  HistoryPlots plots_;
  std::vector<HistoryTick> ticks_;
  std::optional<HistoryPointer> pointer_;
};

// Asks where the export goes; empty when the user cancels. The window's own
// is the desktop's save dialog.
using ChooseSavePath = std::function<QString(QWidget* parent, const QString& suggested)>;

class HistoryWindowQt final : public QWidget {
 public:
  HistoryWindowQt(const Settings& settings, IHistorySource& source, ChooseSavePath choosePath = {});
  ~HistoryWindowQt() override;

  // Reads the chosen range again, from now.
  void Reload();
  HistoryPlotsWidgetQt& plots() { return *plots_; }
  QLabel& status() { return *status_; }
  // True while nothing is being read, exported or cleared.
  bool Idle() const { return pendingReads_ == 0 && !exporting_ && !clearing_; }

 private:
  void ChooseRange(HistoryRange range);
  void ShowTable(int request, std::optional<HistoryTable> table, int64_t from, int64_t to);
  void Export();
  void ShowExported(const QString& path, int error);
  // Asks first; the store is cleared on the worker.
  void Clear();
  void ShowCleared(bool cleared);
  void EnableActions();

  const Settings& settings_;
  IHistorySource& source_;
  ChooseSavePath choosePath_;
  HistoryPlotsWidgetQt* plots_;
  QLabel* status_;
  QPushButton* export_;
  QPushButton* clear_;
  QButtonGroup ranges_;
  HistoryRange range_ = kHistoryLastHour;
  std::optional<HistoryTable> table_;
  int64_t shownFrom_ = 0, shownTo_ = 0;
  int request_ = 0;
  int pendingReads_ = 0;
  bool exporting_ = false;
  bool clearing_ = false;
  QThreadPool worker_;
};

class HistoryWindowOpenerQt final : public IHistoryWindowSurface {
 public:
  HistoryWindowOpenerQt(const Settings& settings, IHistorySource& source, ChooseSavePath choosePath = {})
      : settings_(settings), source_(source), choosePath_(std::move(choosePath)) {}
  ~HistoryWindowOpenerQt() override;

  void Show() override;
  HistoryWindowQt* current() const { return window_; }

 private:
  const Settings& settings_;
  IHistorySource& source_;
  ChooseSavePath choosePath_;
  HistoryWindowQt* window_ = nullptr;
};

}  // namespace caldera
