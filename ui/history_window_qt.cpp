#include "ui/history_window_qt.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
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

int64_t LocalOffsetAt(int64_t utcSeconds) { return QDateTime::fromSecsSinceEpoch(utcSeconds).offsetFromUtc(); }

QString DesktopSavePath(QWidget* parent, const QString& suggested) {
  return QFileDialog::getSaveFileName(parent, QString::fromUtf8(kHistoryExportText), suggested,
                                      QString::fromUtf8(kHistoryExportFilter));
}

QPushButton* AddChoice(QHBoxLayout& row, QButtonGroup& group, const char* text, int id, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setCheckable(true);
  button->setObjectName(QString::fromUtf8(name));
  group.addButton(button, id);
  row.addWidget(button);
  return button;
}

constexpr const char* kRangeNames[kHistoryRangeCount] = {"Range1h", "Range24h", "Range7d", "Range30d"};

}  // namespace

HistoryPlotWidgetQt::HistoryPlotWidgetQt(const Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  setMouseTracking(true);
  setMinimumSize(480, 200);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistoryPlotWidgetQt::SetTable(std::optional<HistoryTable> table, HistoryRange range, int64_t from, int64_t to) {
  table_ = std::move(table);
  range_ = range;
  from_ = from;
  to_ = to;
  Rebuild();
}

void HistoryPlotWidgetQt::SetKind(HistoryKind kind) {
  kind_ = kind;
  Rebuild();
}

void HistoryPlotWidgetQt::Rebuild() {
  const int columns = HistoryPlotArea(width(), height()).Width();
  const float threshold = HistoryThreshold(kind_, settings_);
  plot_ = BuildHistoryPlot(table_.value_or(HistoryTable{}), kind_, from_, to_, columns, threshold);
  ticks_ = HistoryTimeTicks(range_, from_, to_, columns, LocalOffsetAt);
  update();
}

void HistoryPlotWidgetQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter, resources_);
  RenderHistoryPlot(canvas, width(), height(), {plot_, ticks_, kind_, settings_, pointer_, LocalOffsetAt});
}

void HistoryPlotWidgetQt::resizeEvent(QResizeEvent*) { Rebuild(); }

void HistoryPlotWidgetQt::mouseMoveEvent(QMouseEvent* event) {
  const PixelRect area = HistoryPlotArea(width(), height());
  const QPoint at = event->position().toPoint();
  std::optional<int> pointer;
  if (area.Contains({at.x(), at.y()})) pointer = at.x() - area.left;
  if (pointer != pointer_) {
    pointer_ = pointer;
    update();
  }
}

void HistoryPlotWidgetQt::leaveEvent(QEvent*) {
  pointer_.reset();
  update();
}

HistoryWindowQt::HistoryWindowQt(const Settings& settings, IHistorySource& source, ChooseSavePath choosePath)
    : settings_(settings), source_(source), choosePath_(choosePath ? std::move(choosePath) : DesktopSavePath) {
  setWindowTitle(QString::fromUtf8(kHistoryWindowTitle));
  worker_.setMaxThreadCount(1);
  auto* layout = new QVBoxLayout(this);
  auto* kindRow = new QHBoxLayout;
  for (const HistoryKindName& kind : kHistoryKindNames) {
    AddChoice(*kindRow, kinds_, kind.name, kind.kind, (std::string("Kind_") + kind.id).c_str());
  }
  kindRow->addStretch();
  layout->addLayout(kindRow);
  plot_ = new HistoryPlotWidgetQt(settings_, this);
  layout->addWidget(plot_, 1);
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
  layout->addLayout(rangeRow);
  kinds_.button(kHistoryCpu)->setChecked(true);
  ranges_.button(kHistoryLastHour)->setChecked(true);
  connect(&kinds_, &QButtonGroup::idClicked, this, [this](int id) { plot_->SetKind(static_cast<HistoryKind>(id)); });
  connect(&ranges_, &QButtonGroup::idClicked, this, [this](int id) { ChooseRange(static_cast<HistoryRange>(id)); });
  connect(export_, &QPushButton::clicked, this, [this] { Export(); });
}

// The worker may still be reading: its result is posted to this window, so
// the window waits for it before it goes.
HistoryWindowQt::~HistoryWindowQt() { worker_.waitForDone(); }

void HistoryWindowQt::ChooseRange(HistoryRange range) {
  range_ = range;
  Reload();
}

void HistoryWindowQt::Reload() {
  const int request = ++request_;
  ++pendingReads_;
  status_->setText(QString::fromUtf8(kHistoryReadingText));
  export_->setEnabled(false);
  const HistoryRange range = range_;
  worker_.start([this, request, range] {
    const int64_t to = source_.Now();
    const int64_t from = to - kHistoryRangeSeconds[range];
    auto table = source_.Read(from, to, HistoryRangeReadsMinutes(range));
    QMetaObject::invokeMethod(
        this,
        [this, request, table = std::move(table), from, to]() mutable {
          ShowTable(request, std::move(table), from, to);
        },
        Qt::QueuedConnection);
  });
}

void HistoryWindowQt::ShowTable(int request, std::optional<HistoryTable> table, int64_t from, int64_t to) {
  --pendingReads_;
  if (request != request_) return;
  const bool empty = !table || (table->perMinute ? table->minutes.empty() : table->samples.empty());
  status_->setText(!table  ? QString::fromUtf8(kHistoryNoStoreText)
                   : empty ? QString::fromUtf8(kHistoryEmptyText)
                           : QString());
  export_->setEnabled(!empty && !exporting_);
  table_ = table;
  plot_->SetTable(std::move(table), range_, from, to);
}

void HistoryWindowQt::Export() {
  if (!table_ || exporting_) return;
  const QString path = choosePath_(this, QDir::home().filePath(QString::fromUtf8(kHistoryExportFileName)));
  if (path.isEmpty()) return;
  exporting_ = true;
  export_->setEnabled(false);
  worker_.start([this, table = *table_, path] {
    const int error = ReplaceWholeFile(path.toStdString(), source_.Csv(table));
    QMetaObject::invokeMethod(
        this, [this, path, error] { ShowExported(path, error); }, Qt::QueuedConnection);
  });
}

void HistoryWindowQt::ShowExported(const QString& path, int error) {
  exporting_ = false;
  export_->setEnabled(table_.has_value());
  status_->setText(
      error == 0 ? QString::fromUtf8(kHistoryExportedFormat).arg(path)
                 : QString::fromUtf8(kHistoryExportFailedFormat).arg(path, QString::fromUtf8(std::strerror(error))));
}

HistoryWindowOpenerQt::~HistoryWindowOpenerQt() { delete window_; }

void HistoryWindowOpenerQt::Show() {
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
