/*
 * Shows the readings a model groups by chip in a tree, with a filter line and a source box for
 * each panel. Display work passes through Fill: it refills the boxes, asks the model for the
 * groups matching the filter and either updates the tree's items in place or builds them anew. The
 * widgets are null until the first Show, so Fill must not run before it. User edits go the other
 * way, from a box or a tree item to the model, and signal blockers keep the window's own writes
 * from being taken for edits.
 */
#include "ui/sensor_window_qt.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/user_texts.h"
#include "ui/main_window_colours.h"

namespace caldera {
namespace {

enum Column { kName, kCurrent, kMinimum, kMaximum, kUnit, kId, kColumnCount };
constexpr int kKeyRole = Qt::UserRole;         // binding key of a reading or chip
constexpr int kChipRole = Qt::UserRole + 1;    // true on a chip's row
constexpr int kNumberRole = Qt::UserRole + 2;  // the value behind a figure, for sorting

QString Text(const std::string& text) { return QString::fromStdString(text); }

QColor ColourOf(Argb argb) { return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

QColor ColourOf(const ColourSetting& colour) { return QColor(colour.red, colour.green, colour.blue); }

// Figures sort by their value, names and units by their text.
class SensorItem final : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compares by the column the tree is sorted by. Figures compare as numbers, so 9 comes before
  // 10, which a text comparison would turn round. Descending order swaps the operands and so puts
  // items without a number first.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, kNumberRole), theirs = other.data(column, kNumberRole);
    if (mine.isValid() && theirs.isValid()) return mine.toDouble() < theirs.toDouble();
    if (mine.isValid() != theirs.isValid()) return mine.isValid();  // readings before the unread
    return text(column).localeAwareCompare(other.text(column)) < 0;
  }
};

void SetFigure(QTreeWidgetItem& item, int column, const SensorWindowRow& row, std::optional<double> value) {
  item.setText(column, Text(SensorWindowModel::ValueText(row, value)));
  // An invalid QVariant wipes the number of an earlier fill; otherwise a sleeping or unread sensor
  // would still sort by its last value.
  item.setData(column, kNumberRole, value && !row.asleep ? QVariant(*value) : QVariant());
}

void FillRow(QTreeWidgetItem& item, const SensorWindowRow& row) {
  SetFigure(item, kCurrent, row, row.current);
  SetFigure(item, kMinimum, row, row.minimum);
  SetFigure(item, kMaximum, row, row.maximum);
}

}  // namespace

// The widgets wait for the first showing (BuildLayout).
SensorWindowQt::SensorWindowQt(SensorRecords& records, const Settings& settings, SettingsWriter& writer)
    : model_(records, writer), settings_(settings) {
  setWindowTitle(Text(kSensorWindowTitle));
  setObjectName("SensorWindow");
  resize(kSensorWindowWidth, kSensorWindowHeight);
  model_.Refresh();
}

// Runs once, from Show, while tree_ is still null. The widgets get this window or a box in it as
// parent and are deleted with it.
void SensorWindowQt::BuildLayout(const Settings& settings) {
  auto* layout = new QVBoxLayout(this);
  auto* sourcesBox = new QGroupBox(Text(kSensorSourcesHeading), this);
  auto* grid = new QGridLayout(sourcesBox);
  // Indexed by the panel's number, like kPanelLabels and sources_, so the order here has to follow
  // SensorPanel.
  const ColourSetting* colours[kSensorPanelCount] = {&settings.cpuColor, &settings.graphicColor,
                                                     &settings.hardDiskColor, &settings.motherBoardColor};
  for (const SensorPanel panel : kSensorPanels) {
    const auto i = std::size_t(panel);
    // The panel's label beside a dot of its curve's colour, as the main window shows it.
    auto* label = new QLabel(
        QString("<span style=\"color:%1\">●</span> %2").arg(ColourOf(*colours[i]).name(), Text(kPanelLabels[i])),
        sourcesBox);
    sources_[i] = new QComboBox(sourcesBox);
    QComboBox& box = *sources_[i];
    box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box.setMinimumContentsLength(24);
    // Two panels to a row, each with a label column and a box column: panel 3 lands in row 1,
    // columns 2 and 3.
    grid->addWidget(label, int(i / 2), int(i % 2) * 2);
    grid->addWidget(&box, int(i / 2), int(i % 2) * 2 + 1);
    // activated comes only from a user's choice, not from setCurrentIndex in FillSources. The
    // model gets the key stored with the entry, not the text on show.
    QObject::connect(&box, &QComboBox::activated, this, [this, panel](int index) {
      model_.ChooseSource(panel, sources_[std::size_t(panel)]->itemData(index).toString().toStdString());
    });
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  layout->addWidget(sourcesBox);

  filter_ = new QLineEdit(this);
  filter_->setPlaceholderText(Text(kSensorFilterHint));
  filter_->setClearButtonEnabled(true);
  QObject::connect(filter_, &QLineEdit::textChanged, this, [this] { Fill(); });
  layout->addWidget(filter_);

  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(kColumnCount);
  QStringList headers;
  for (const char* header : kSensorColumns) headers << Text(header);
  headers << Text(kSensorIdColumn);
  tree_->setHeaderLabels(headers);
  tree_->setToolTip(Text(kSensorRenameHint));
  tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  tree_->setUniformRowHeights(true);
  tree_->setAlternatingRowColors(true);
  QPalette palette = tree_->palette();
  palette.setColor(QPalette::Highlight, ColourOf(main_window_colours::kLinkBlue));
  tree_->setPalette(palette);
  tree_->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
  for (int column = kCurrent; column < kColumnCount; ++column) {
    tree_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  // Otherwise the last column would also take spare width, which is meant for the names.
  tree_->header()->setStretchLastSection(false);
  tree_->setSortingEnabled(true);
  tree_->sortByColumn(-1, Qt::AscendingOrder);  // the sources' order until a header is clicked
  // Qt sends itemChanged for changes made by code as well as by the user, so code that writes to
  // items has to block the tree's signals first.
  QObject::connect(tree_, &QTreeWidget::itemChanged, this,
                   [this](QTreeWidgetItem* item, int column) { OnItemChanged(item, column); });
  layout->addWidget(tree_, 1);
}

void SensorWindowQt::Show() {
  if (tree_ == nullptr) BuildLayout(settings_);
  model_.Refresh();
  Fill();
  show();
  raise();
  activateWindow();
  filter_->setFocus();  // typing filters at once; Shift+Tab reaches the panels' boxes
}

void SensorWindowQt::OnTick() {
  // Tick stands first so that it runs for a hidden window too; with the operands swapped the model
  // would miss those ticks. Before the first Show isVisible() is false, which keeps Fill away from
  // the null widgets.
  if (model_.Tick() && isVisible()) Fill();
}

void SensorWindowQt::Fill() {
  FillSources();
  const auto groups = model_.Groups(filter_->text().toStdString());
  if (!UpdateValuesInPlace(groups)) Rebuild(groups);
}

void SensorWindowQt::FillSources() {
  const auto options = model_.SourceOptions();
  for (const SensorPanel panel : kSensorPanels) {
    QComboBox& box = *sources_[std::size_t(panel)];
    if (box.view() != nullptr && box.view()->isVisible()) continue;  // the list is open: leave it be
    const QSignalBlocker quiet(box);
    box.clear();
    for (const auto& option : options) box.addItem(Text(option.text), Text(option.key));
    // findData gives -1 for a source missing from the options; the box then shows entry 0 instead
    // of going blank.
    box.setCurrentIndex(std::max(0, box.findData(Text(model_.SourceOf(panel)))));
  }
}

// Same chips and readings as shown: only the figures and the names change,
// so a sort, a selection and an edit in progress stay.
bool SensorWindowQt::UpdateValuesInPlace(const std::vector<SensorWindowGroup>& groups) {
  // All checks run before the first write, so a false return leaves the tree as it was for
  // Rebuild.
  if (tree_->topLevelItemCount() != int(groups.size())) return false;
  std::map<QString, QTreeWidgetItem*> chips, readings;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* chip = tree_->topLevelItem(i);
    chips[chip->data(kName, kKeyRole).toString()] = chip;
    for (int j = 0; j < chip->childCount(); ++j)
      readings[chip->child(j)->data(kName, kKeyRole).toString()] = chip->child(j);
  }
  std::size_t rowCount = 0;
  for (const auto& group : groups) {
    if (!chips.contains(Text(group.chipKey))) return false;
    for (const auto& row : group.rows) {
      if (!readings.contains(Text(row.key))) return false;
    }
    rowCount += group.rows.size();
  }
  // Every wanted row was found, so an unequal total means the tree holds readings no longer
  // wanted: with 5 shown and 4 of them left, all 4 are found, but 4 != 5 forces a rebuild.
  if (rowCount != readings.size()) return false;
  // An open name editor is a child of the tree holding the focus.
  const QWidget* focus = QApplication::focusWidget();
  const bool editing = focus != nullptr && focus != tree_ && tree_->isAncestorOf(focus);
  const QSignalBlocker quiet(tree_);
  // With sorting on, a write to the sorted column could move the item at once; the rows are put in
  // order a single time when sorting comes back on below.
  tree_->setSortingEnabled(false);
  for (const auto& group : groups) {
    // Writing the name would reload the open editor and lose what is being typed; the figures go
    // on updating.
    if (!editing) chips[Text(group.chipKey)]->setText(kName, Text(group.name));
    for (const auto& row : group.rows) {
      QTreeWidgetItem* item = readings[Text(row.key)];
      if (!editing) item->setText(kName, Text(row.name));
      FillRow(*item, row);
    }
  }
  tree_->setSortingEnabled(true);
  return true;
}

void SensorWindowQt::Rebuild(const std::vector<SensorWindowGroup>& groups) {
  const QSignalBlocker quiet(tree_);
  tree_->setSortingEnabled(false);
  tree_->clear();
  QFont chipFont = tree_->font();
  chipFont.setBold(true);
  const QBrush chipColour(ColourOf(main_window_colours::kLinkBlue));
  for (const auto& group : groups) {
    // Items must be SensorItem, since the tree sorts through their operator<. The parent passed in
    // owns them.
    auto* chip = new SensorItem(tree_);
    chip->setText(kName, Text(group.name));
    chip->setText(kId, Text(group.chipId));
    // The key sits in the name column's data, where UpdateValuesInPlace and OnItemChanged look for
    // it.
    chip->setData(kName, kKeyRole, Text(group.chipKey));
    chip->setData(kName, kChipRole, true);
    chip->setFont(kName, chipFont);
    chip->setForeground(kName, chipColour);
    chip->setFlags(chip->flags() | Qt::ItemIsEditable);
    for (const auto& row : group.rows) {
      auto* item = new SensorItem(chip);
      item->setText(kName, Text(row.name));
      item->setToolTip(kName, Text(row.label.empty() ? row.id : row.label + "  " + row.id));
      item->setText(kUnit, Text(row.unit));
      item->setText(kId, Text(row.id));
      item->setData(kName, kKeyRole, Text(row.key));
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      for (int column = kCurrent; column <= kMaximum; ++column) item->setTextAlignment(column, Qt::AlignRight);
      FillRow(*item, row);
    }
  }
  // New items start collapsed, so a chip the user had closed opens again after a rebuild.
  tree_->expandAll();
  tree_->setSortingEnabled(true);
}

void SensorWindowQt::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (item == nullptr || column != kName) return;
  // Copied out first, because the Fill below may rebuild the tree and delete the item.
  const std::string key = item->data(kName, kKeyRole).toString().toStdString();
  const std::string name = item->text(kName).toStdString();
  if (item->data(kName, kChipRole).toBool()) {
    model_.RenameChip(key, name);
  } else {
    model_.RenameReading(key, name);
  }
  Fill();  // a blank name shows the chip's own again
}

}  // namespace caldera
