/*
 * Builds the alarm page from four group boxes and a refusal label, and keeps it in step with the
 * stored settings. Changes go out through writer_, while Refresh reads the fields back from
 * settings_, so both must refer to the same settings for a stored value to show. Each text field
 * has a closure that stores only a modified text; it runs when editing finishes and again from
 * pending_ when the page is hidden. Check boxes, fan marks and the recommended timing are written
 * at once.
 */
#include "ui/more_settings_alarm_qt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdio>

#include "config/alarm_fan_settings.h"
#include "model/user_texts.h"
#include "ui/more_settings_alarm.h"

namespace caldera {
namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

// The warning band of the temperature scale, for the refusal.
const QColor kRefusalColour(247, 36, 27);
const QColor kHintColour(110, 110, 110);

QLabel* Hint(const char* text, QWidget* parent) {
  auto* label = new QLabel(Text(text), parent);
  label->setWordWrap(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kHintColour);
  label->setPalette(palette);
  return label;
}

// Relies on the kinds being numbered from 0 without gaps, in the order of kAlarmLimitOptions,
// because one index also serves limitFields_, followBoxes_ and the arrays in AlarmOptions.
AlarmKind KindAt(int k) { return static_cast<AlarmKind>(k); }

constexpr int kFanKeyRole = Qt::UserRole;
constexpr int kFanListRows = 4;  // rows shown before the list scrolls

}  // namespace

AlarmSettingsTabQt::AlarmSettingsTabQt(const Settings& settings, SettingsWriter& writer, const SensorRecords& records,
                                       QWidget* parent)
    : QWidget(parent), settings_(settings), writer_(writer), records_(records) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeLimits());
  layout->addWidget(MakeTiming());
  layout->addWidget(MakeFans());
  layout->addWidget(MakeActions());
  refusal_ = new QLabel(this);
  refusal_->setObjectName("Refusal");
  QPalette palette = refusal_->palette();
  palette.setColor(QPalette::WindowText, kRefusalColour);
  refusal_->setPalette(palette);
  layout->addWidget(refusal_);
  layout->addStretch();
  // Has to come after the Make functions, since it dereferences the widgets they create.
  Refresh();
}

QLineEdit* AlarmSettingsTabQt::MakeNumberField(const AlarmNumberOption& option, const QString& label, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(option.key);
  field->setMaxLength(6);
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  // The closure refers to option without copying it, so the option must outlive the page; the
  // label is copied.
  const auto take = [this, field, &option, label] {
    // editingFinished can also come from a field nobody changed, or twice when Return is followed
    // by leaving the field. Refresh's setText clears the modified flag, so the second call stores
    // nothing.
    if (field->isModified()) TakeNumber(*field, option, label);
  };
  connect(field, &QLineEdit::editingFinished, this, take);
  pending_.push_back(take);
  return field;
}

QWidget* AlarmSettingsTabQt::MakeLimits() {
  auto* group = new QGroupBox(Text(kAlarmLimitsGroup), this);
  auto* grid = new QGridLayout(group);
  for (int k = 0; k < kAlarmKindCount; ++k) {
    const QString name = Text(AlarmKindName(KindAt(k)));
    grid->addWidget(new QLabel(name, group), k, 0);
    limitFields_[size_t(k)] = MakeNumberField(kAlarmLimitOptions[k], name, group);
    grid->addWidget(limitFields_[size_t(k)], k, 1);
    auto* follow = new QCheckBox(Text(kAlarmFollowMostTemp), group);
    follow->setObjectName(QString::fromUtf8(kAlarmLimitOptions[k].key) + "Follow");
    // clicked, unlike toggled, is not emitted by setChecked, so Refresh can set the box without
    // writing a setting.
    connect(follow, &QCheckBox::clicked, this, [this, k](bool on) { FollowToggled(KindAt(k), on); });
    followBoxes_[size_t(k)] = follow;
    grid->addWidget(follow, k, 2);
  }
  grid->setColumnStretch(3, 1);
  return group;
}

QWidget* AlarmSettingsTabQt::MakeTiming() {
  auto* group = new QGroupBox(Text(kAlarmTimingGroup), this);
  auto* grid = new QGridLayout(group);
  const QString holdLabel = Text(kAlarmHoldLabel), marginLabel = Text(kAlarmMarginLabel);
  grid->addWidget(new QLabel(holdLabel, group), 0, 0);
  holdField_ = MakeNumberField(kAlarmHoldOption, holdLabel, group);
  grid->addWidget(holdField_, 0, 1);
  grid->addWidget(new QLabel(marginLabel, group), 1, 0);
  marginField_ = MakeNumberField(kAlarmMarginOption, marginLabel, group);
  grid->addWidget(marginField_, 1, 1);
  char recommended[128];
  // The format must take two ints, the hold seconds before the margin; text beyond 127 bytes is
  // cut off.
  std::snprintf(recommended, sizeof recommended, kAlarmRecommendedFormat, int(kRecommendedHoldSeconds),
                int(kRecommendedClearMargin));
  auto* take = new QPushButton(Text(recommended), group);
  take->setObjectName("Recommended");
  // Push buttons in a dialog are auto-default, so Return in a number field would otherwise press
  // this one and replace the timing.
  take->setAutoDefault(false);
  connect(take, &QPushButton::clicked, this, [this] {
    TakeRecommendedTiming(writer_);
    // Refresh leaves the refusal label alone, so a message from an earlier edit has to be cleared
    // here.
    ShowRefusal({});
    Refresh();
  });
  grid->addWidget(take, 0, 2, 2, 1);
  grid->addWidget(Hint(kAlarmTimingHint, group), 2, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  return group;
}

QWidget* AlarmSettingsTabQt::MakeActions() {
  auto* group = new QGroupBox(Text(kAlarmActionsGroup), this);
  auto* column = new QVBoxLayout(group);
  notifyBox_ = new QCheckBox(Text(kAlarmNotifyBox), group);
  notifyBox_->setObjectName(kAlarmNotifyKey);
  connect(notifyBox_, &QCheckBox::clicked, this, [this](bool on) { SetAlarmNotify(writer_, on); });
  column->addWidget(notifyBox_);
  column->addWidget(new QLabel(Text(kAlarmCommandLabel), group));
  commandField_ = new QLineEdit(group);
  commandField_->setObjectName(kAlarmCommandKey);
  // Counts UTF-16 units, whereas TakeCommand passes on UTF-8: a Chinese character is one unit here
  // but three bytes there.
  commandField_->setMaxLength(int(kAlarmCommandMaxLength));
  const auto take = [this] {
    if (commandField_->isModified()) TakeCommand();
  };
  connect(commandField_, &QLineEdit::editingFinished, this, take);
  pending_.push_back(take);
  column->addWidget(commandField_);
  column->addWidget(Hint(kAlarmCommandHint, group));
  return group;
}

QWidget* AlarmSettingsTabQt::MakeFans() {
  auto* group = new QGroupBox(Text(kAlarmFansGroup), this);
  auto* column = new QVBoxLayout(group);
  fans_ = new QListWidget(group);
  fans_->setObjectName("StopFans");
  fans_->setSelectionMode(QAbstractItemView::NoSelection);
  // With a font height of 16 and a frame of 1 this gives 16 * 4 + 2 * 1 + 8 = 74 pixels.
  fans_->setFixedHeight(fans_->fontMetrics().height() * kFanListRows + 2 * fans_->frameWidth() + 8);
  connect(fans_, &QListWidget::itemChanged, this, &AlarmSettingsTabQt::FanToggled);
  column->addWidget(fans_);
  noFans_ = new QLabel(Text(kAlarmNoFansText), group);
  noFans_->setObjectName("NoFans");
  column->addWidget(noFans_);
  column->addWidget(Hint(kAlarmFansHint, group));
  return group;
}

void AlarmSettingsTabQt::RefreshFans() {
  const std::vector<FanMarkRow> rows =
      FanMarkRows(records_.inventory.get(), records_.choices.get(), MarkedFansOf(settings_));
  // Filling the list would emit itemChanged and so run FanToggled, which writes marks; the key is
  // set last, so it would even be called with an empty key. Only the list's own signals are
  // blocked, its model still updates the view.
  const QSignalBlocker quiet(fans_);
  fans_->clear();
  for (const FanMarkRow& row : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(row.text), fans_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(row.marked ? Qt::Checked : Qt::Unchecked);
    item->setData(kFanKeyRole, QString::fromStdString(row.key));
  }
  fans_->setVisible(!rows.empty());
  noFans_->setVisible(rows.empty());
}

// The key travels with the item, so storing a mark does not depend on the row, which may change
// with the inventory.
void AlarmSettingsTabQt::FanToggled(QListWidgetItem* item) {
  StoreFanMark(writer_, item->data(kFanKeyRole).toString().toStdString(), item->checkState() == Qt::Checked);
}

// setText replaces whatever is typed and clears the modified flag of every field, so an edit that
// should survive has to be stored before this is called.
void AlarmSettingsTabQt::Refresh() {
  RefreshFans();
  const AlarmOptions options = AlarmOptionsOf(settings_);
  for (int k = 0; k < kAlarmKindCount; ++k) {
    const bool own = options.ownLimit[size_t(k)];
    limitFields_[size_t(k)]->setText(QString::number(options.limits[size_t(k)]));
    limitFields_[size_t(k)]->setEnabled(own);
    followBoxes_[size_t(k)]->setChecked(!own);
  }
  holdField_->setText(QString::number(options.holdSeconds));
  marginField_->setText(QString::number(options.clearMargin));
  notifyBox_->setChecked(options.notify);
  commandField_->setText(QString::fromStdString(options.command));
}

void AlarmSettingsTabQt::TakeNumber(QLineEdit& field, const AlarmNumberOption& option, const QString& label) {
  const std::optional<std::string> refusal =
      StoreAlarmNumber(writer_, option, label.toStdString(), field.text().toStdString());
  // An accepted value returns no refusal, and the empty string then clears the previous message.
  // After a refusal, Refresh puts the stored value back over the typed text.
  ShowRefusal(refusal.value_or(std::string()));
  Refresh();
}

void AlarmSettingsTabQt::TakeCommand() {
  const std::optional<std::string> refusal = SetAlarmCommand(writer_, commandField_->text().toStdString());
  ShowRefusal(refusal.value_or(std::string()));
  Refresh();
}

void AlarmSettingsTabQt::FollowToggled(AlarmKind kind, bool follow) {
  if (follow) {
    FollowMostTemp(writer_, kind);
  } else {
    // The limit in force becomes the kind's own: if the field showed 80 while following, 80 is
    // stored and stays when "MostTemp" changes later.
    SetOwnLimit(writer_, kind, AlarmOptionsOf(settings_).limits[size_t(kind)]);
  }
  Refresh();
  // Only after Refresh has enabled the field can it take the focus.
  if (!follow) limitFields_[size_t(kind)]->setFocus(Qt::OtherFocusReason);
}

void AlarmSettingsTabQt::ShowRefusal(const std::string& text) { refusal_->setText(QString::fromStdString(text)); }

// A field still being edited when the window closes is taken too.
void AlarmSettingsTabQt::TakePendingEdits() {
  // At most one closure stores something, because its Refresh clears the modified flag of all the
  // other fields.
  for (const auto& take : pending_) take();
}

void AlarmSettingsTabQt::showEvent(QShowEvent* event) {
  // Picks up settings and fans that changed while the page was hidden.
  Refresh();
  QWidget::showEvent(event);
}

void AlarmSettingsTabQt::hideEvent(QHideEvent* event) {
  // Runs when another tab is chosen as well as when the window closes, as both hide the page.
  TakePendingEdits();
  QWidget::hideEvent(event);
}

}  // namespace caldera
