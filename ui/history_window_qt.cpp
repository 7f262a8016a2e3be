/*
 * Shows the recorded history as plots and keeps reading, exporting and clearing off the UI thread.
 * HistoryWindowQt queues each job on its worker pool, and the job posts its result back to the
 * window, where ShowTable, ShowExported or ShowCleared updates the status and the buttons. The
 * flags and counters change on the UI thread alone, so they need no lock. HistoryPlotsWidgetQt
 * keeps the table it is given and derives plots and ticks from it, while HistoryWindowOpenerQt
 * creates the window at the first Show and reuses it afterwards.
 */
#include "ui/history_window_qt.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cstring>

#include "config/whole_file_writer_linux.h"
#include "model/history_kinds.h"
#include "model/user_texts.h"
#include "ui/canvas_qt.h"

namespace caldera {
namespace {

// The offset in force at that second, not today's, so a range that spans a change of summer time
// is labelled correctly.
int64_t LocalOffsetAt(int64_t utcSeconds) { return QDateTime::fromSecsSinceEpoch(utcSeconds).offsetFromUtc(); }

QString DesktopSavePath(QWidget* parent, const QString& suggested) {
  return QFileDialog::getSaveFileName(parent, QString::fromUtf8(kHistoryExportText), suggested,
                                      QString::fromUtf8(kHistoryExportFilter));
}

// The id is the HistoryRange value that idClicked later passes to ChooseRange. The button gets its
// parent when the row joins the window's layout.
QPushButton* AddChoice(QHBoxLayout& row, QButtonGroup& group, const char* text, int id, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setCheckable(true);
  button->setObjectName(QString::fromUtf8(name));
  group.addButton(button, id);
  row.addWidget(button);
  return button;
}

// Indexed by HistoryRange, so the order has to follow the enum.
constexpr const char* kRangeNames[kHistoryRangeCount] = {"Range1h", "Range24h", "Range7d", "Range30d"};

}  // namespace

HistoryPlotsWidgetQt::HistoryPlotsWidgetQt(const Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  // Without tracking, Qt reports moves only while a button is held, and the pointer would not
  // follow a plain hover.
  setMouseTracking(true);
  setMinimumSize(480, 420);
  // Qt no longer erases the background before paintEvent, so the painting has to cover the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistoryPlotsWidgetQt::SetTable(std::optional<HistoryTable> table, HistoryRange range, int64_t from, int64_t to) {
  table_ = std::move(table);
  range_ = range;
  from_ = from;
  to_ = to;
  Rebuild();
}

void HistoryPlotsWidgetQt::Rebuild() {
  // Every plot has the same columns: the time axis is shared.
  const int columns = HistoryPlotArea(width(), height(), kHistoryCpu).Width();
  // With no table an empty one stands in, so the plots still get their threshold and axis.
  const HistoryTable& table = table_ ? *table_ : HistoryTable{};
  for (const HistoryKindName& kind : kHistoryKindNames) {
    plots_[kind.kind] = BuildHistoryPlot(table, kind.kind, from_, to_, columns, HistoryThreshold(kind.kind, settings_));
  }
  ticks_ = HistoryTimeTicks(range_, from_, to_, columns, LocalOffsetAt);
  update();
}

void HistoryPlotsWidgetQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter, resources_);
  RenderHistoryPlots(canvas, width(), height(), {plots_, ticks_, settings_, pointer_, LocalOffsetAt});
}

// A new width means new columns, so the points are thinned again from the kept table.
void HistoryPlotsWidgetQt::resizeEvent(QResizeEvent*) { Rebuild(); }

void HistoryPlotsWidgetQt::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const std::optional<HistoryPointer> pointer = HistoryPointerAt(width(), height(), {at.x(), at.y()});
  if (pointer != pointer_) {
    pointer_ = pointer;
    update();
  }
}

void HistoryPlotsWidgetQt::leaveEvent(QEvent*) {
  pointer_.reset();
  update();
}

HistoryWindowQt::HistoryWindowQt(const Settings& settings, IHistorySource& source, ChooseSavePath choosePath)
    : settings_(settings), source_(source), choosePath_(choosePath ? std::move(choosePath) : DesktopSavePath) {
  setWindowTitle(QString::fromUtf8(kHistoryWindowTitle));
  // One thread runs the jobs in the order they were queued, so this window never calls source_
  // from two jobs at once.
  worker_.setMaxThreadCount(1);
  auto* layout = new QVBoxLayout(this);
  plots_ = new HistoryPlotsWidgetQt(settings_, this);
  layout->addWidget(plots_, 1);
  auto* rangeRow = new QHBoxLayout;
  for (int range = 0; range < kHistoryRangeCount; ++range) {
    AddChoice(*rangeRow, ranges_, kHistoryRangeTexts[range], range, kRangeNames[range]);
  }
  status_ = new QLabel;
  status_->setObjectName("Status");
  rangeRow->addWidget(status_, 1);
  export_ = new QPushButton(QString::fromUtf8(kHistoryExportText));
  export_->setObjectName("Export");
  rangeRow->addWidget(export_);
  clear_ = new QPushButton(QString::fromUtf8(kHistoryWindowClearText));
  clear_->setObjectName("Clear");
  rangeRow->addWidget(clear_);
  layout->addLayout(rangeRow);
  // setChecked does not emit idClicked, so no read starts here; the first one comes with Reload.
  ranges_.button(kHistoryLastHour)->setChecked(true);
  connect(&ranges_, &QButtonGroup::idClicked, this, [this](int id) { ChooseRange(static_cast<HistoryRange>(id)); });
  connect(export_, &QPushButton::clicked, this, [this] { Export(); });
  connect(clear_, &QPushButton::clicked, this, [this] { Clear(); });
}

// The worker may still be reading: its result is posted to this window, so
// the window waits for it before it goes.
HistoryWindowQt::~HistoryWindowQt() { worker_.waitForDone(); }

void HistoryWindowQt::ChooseRange(HistoryRange range) {
  range_ = range;
  Reload();
}

void HistoryWindowQt::Reload() {
  // The number travels with the read and comes back with its result. If read 2 starts while read 1
  // is under way, result 1 finds request_ at 2 and is dropped.
  const int request = ++request_;
  ++pendingReads_;
  status_->setText(QString::fromUtf8(kHistoryReadingText));
  EnableActions();
  // Copied for the worker, because range_ may change on the UI thread while the read waits or
  // runs.
  const HistoryRange range = range_;
  worker_.start([this, request, range] {
    // The clock is read when the job runs, so a read that waited behind another job still ends at
    // the present.
    const int64_t to = source_.Now();
    const int64_t from = to - kHistoryRangeSeconds[range];
    auto table = source_.Read(from, to, HistoryRangeReadsMinutes(range));
    // Runs on the window's thread; Qt discards the queued call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, request, table = std::move(table), from, to]() mutable {
          ShowTable(request, std::move(table), from, to);
        },
        Qt::QueuedConnection);
  });
}

void HistoryWindowQt::ShowTable(int request, std::optional<HistoryTable> table, int64_t from, int64_t to) {
  // Counted before the check below, since a dropped result is a finished read too; otherwise Idle
  // would stay false and Export disabled.
  --pendingReads_;
  if (request != request_) return;
  const bool empty = !table || (table->perMinute ? table->minutes.empty() : table->samples.empty());
  status_->setText(!table  ? QString::fromUtf8(kHistoryNoStoreText)
                   : empty ? QString::fromUtf8(kHistoryEmptyText)
                           : QString());
  // Export works from this copy; it has to be taken before the table is moved into the widget.
  table_ = table;
  shownFrom_ = from;
  shownTo_ = to;
  // range_ is still the range that was read: ChooseRange changes it together with a new request,
  // which would have dropped this result.
  plots_->SetTable(std::move(table), range_, from, to);
  EnableActions();
}

// Export wants rows that are shown; neither runs beside a clear.
void HistoryWindowQt::EnableActions() {
  const bool rows = table_ && !(table_->perMinute ? table_->minutes.empty() : table_->samples.empty());
  export_->setEnabled(rows && pendingReads_ == 0 && !exporting_ && !clearing_);
  // A pending read does not hold Clear back, as the single worker finishes that read first.
  clear_->setEnabled(!exporting_ && !clearing_);
}

void HistoryWindowQt::Export() {
  if (!table_ || exporting_) return;
  const QString path = choosePath_(this, QDir::home().filePath(QString::fromUtf8(kHistoryExportFileName)));
  if (path.isEmpty()) return;
  exporting_ = true;
  EnableActions();
  // The job owns a copy of the table, so a reload during the export cannot change what is written.
  worker_.start([this, table = *table_, path] {
    const int error = ReplaceWholeFile(path.toStdString(), source_.Csv(table));
    QMetaObject::invokeMethod(
        this, [this, path, error] { ShowExported(path, error); }, Qt::QueuedConnection);
  });
}

void HistoryWindowQt::ShowExported(const QString& path, int error) {
  exporting_ = false;
  EnableActions();
  // The two-argument arg fills both places in one pass, so a "%2" inside the path is left as it
  // is.
  status_->setText(
      error == 0 ? QString::fromUtf8(kHistoryExportedFormat).arg(path)
                 : QString::fromUtf8(kHistoryExportFailedFormat).arg(path, QString::fromUtf8(std::strerror(error))));
}

void HistoryWindowQt::Clear() {
  if (clearing_ || exporting_) return;
  QMessageBox question(QMessageBox::Question, QString::fromUtf8(kHistoryWindowTitle),
                       QString::fromUtf8(kHistoryClearQuestion), QMessageBox::Yes | QMessageBox::No, this);
  // Pressing Enter at once answers No, so the history is not deleted by accident.
  question.setDefaultButton(QMessageBox::No);
  if (question.exec() != QMessageBox::Yes) return;
  clearing_ = true;
  EnableActions();
  status_->setText(QString::fromUtf8(kHistoryClearingText));
  worker_.start([this] {
    const bool cleared = source_.Clear();
    QMetaObject::invokeMethod(
        this, [this, cleared] { ShowCleared(cleared); }, Qt::QueuedConnection);
  });
}

// A cleared store shows the range empty at once; what is recorded from now
// on shows at the next reading.
void HistoryWindowQt::ShowCleared(bool cleared) {
  clearing_ = false;
  if (cleared) {
    // The empty table has the row type of the chosen range, and it makes EnableActions disable
    // Export. After a failure the old table stays.
    table_ = HistoryTable{HistoryRangeReadsMinutes(range_), {}, {}};
    plots_->SetTable(table_, range_, shownFrom_, shownTo_);
  }
  status_->setText(QString::fromUtf8(cleared ? kHistoryClearedText : kHistoryNotClearedText));
  EnableActions();
}

// The window has no parent to delete it. Its destructor waits for a running job, so this can block
// for a while.
HistoryWindowOpenerQt::~HistoryWindowOpenerQt() { delete window_; }

void HistoryWindowOpenerQt::Show() {
  // Closing the window merely hides it, so the pointer stays valid and the chosen range is kept.
  if (window_ == nullptr) {
    window_ = new HistoryWindowQt(settings_, source_, choosePath_);
    window_->resize(window_->sizeHint());
  }
  window_->Reload();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace caldera
