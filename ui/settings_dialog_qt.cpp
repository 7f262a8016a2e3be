/*
 * Builds the dialog's widgets from the layout table and stands between them and model_. Clicks,
 * arrow presses and lost focus go to the model, which reads and changes the controls by id through
 * the view functions; those look the widgets up in controls_. The controls must therefore exist
 * before model_.Open() runs. Once ended_ is set, neither lost focus nor a close request reaches
 * the model. The opener makes a new dialog for each modal run and lets only one run at a time.
 */
#include "ui/settings_dialog_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "ui/canvas_qt.h"
#include "ui/label_font_qt.h"
#include "ui/settings_dialog_painting.h"

namespace caldera {
namespace {

// BuildControls stores the control's id on the widget under this name, and eventFilter reads it
// back to learn which field an event belongs to.
constexpr const char* kControlIdProperty = "controlId";

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The sixteen custom colours of the colour chooser, shared by every colour
// button for the whole run and kept nowhere else.
std::array<QColor, 16>& CustomColours() {
  // Made white on the first call only; later calls return the same array with whatever
  // ChooseColour last stored in it.
  static std::array<QColor, 16> colours = [] {
    std::array<QColor, 16> white;
    white.fill(QColor(Qt::white));
    return white;
  }();
  return colours;
}

// The up-down arrows: two half-height buttons without a field of their own.
class ArrowPair final : public QWidget {
 public:
  // Each button's handler holds its own copy of pressed, so the callback lives as long as the
  // buttons do.
  ArrowPair(QWidget* parent, std::function<void(bool up)> pressed) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
      auto* button = new QToolButton(this);
      button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      // Holding the button down repeats clicked, so the value keeps stepping.
      button->setAutoRepeat(true);
      // Without a focus of their own the arrows leave it in the field being edited; otherwise a
      // click on them would count as leaving that field and set off its correction.
      button->setFocusPolicy(Qt::NoFocus);
      // Ignoring the size hints lets the layout shrink the buttons and share the small height
      // equally between them.
      button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
      button->setObjectName(up ? "up" : "down");
      QObject::connect(button, &QToolButton::clicked, this, [pressed, up] { pressed(up); });
      layout->addWidget(button);
    }
  }
};

// Only these fields report lost focus to the model. The refresh time is among them, although
// eventFilter does not restrict its keys to digits.
bool IsLeaveCorrectedField(int id) {
  return id == kNormalTempField || id == kMostTempField || id == kUsageMostField || id == kUsageNormalField ||
         id == kRefreshTimeField;
}

}  // namespace

DialogUnits MeasureDialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The 52 letters are measured as one string and the mean is rounded: a width of 338 pixels gives
  // 6.5 and so 7. The result is held at 1 or more, so that controls cannot shrink to nothing.
  const int baseX = int(std::lround(metrics.horizontalAdvance(letters) / 52.0));
  return {std::max(baseX, 1), std::max(metrics.height(), 1)};
}

SettingsDialogQt::SettingsDialogQt(Settings& settings, SettingsWriter& writer, SettingsDialogPorts ports,
                                   QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      units_(MeasureDialogUnits(MainWindowLabelFont())),
      model_(settings, writer, *this, std::move(ports)) {
  setWindowTitle(Text(kSettingsDialogTitle));
  // This must be the font that units_ was measured with, or the texts would not fit the geometry
  // computed from it.
  setFont(MainWindowLabelFont());
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  setFixedSize(units_.X(kSettingsDialogWidthUnits), units_.Y(kSettingsDialogHeightUnits));
  BuildControls();
  // Comes last because the view functions find no control until BuildControls has filled
  // controls_.
  model_.Open();
}

// Covers a dialog destroyed without End(): from here on eventFilter and reject leave the model
// alone.
SettingsDialogQt::~SettingsDialogQt() { ended_ = true; }

void SettingsDialogQt::BuildControls() {
  // The order of the table matters, since Qt takes the initial tab order and the stacking of
  // sibling widgets from the order of creation.
  for (const DialogControl& control : kSettingsDialogControls) {
    QWidget* widget = MakeControl(control);
    widget->setGeometry(units_.X(control.x), units_.Y(control.y), units_.X(control.width), units_.Y(control.height));
    widget->setProperty(kControlIdProperty, control.id);
    // kGroupOther stays out of the map, so Control() returns null for it and the view functions
    // cannot reach it.
    if (control.id != kGroupOther) controls_[control.id] = widget;
    Connect(control.id, widget);
  }
}

// Each widget gets the dialog as parent, which owns and deletes it; the pointers in controls_ do
// not own anything.
QWidget* SettingsDialogQt::MakeControl(const DialogControl& control) {
  const QString text = Text(SettingsControlText(control.id));
  switch (control.kind) {
    case ControlKind::kGroup: return new QGroupBox(text, this);
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return label;
    }
    case ControlKind::kButton:
    case ControlKind::kDefaultButton: {
      auto* button = new QPushButton(text, this);
      // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
      // then take Enter away from the default button.
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::kDefaultButton);
      return button;
    }
    case ControlKind::kDigitsEdit:
    // Both kinds of edit are built alike; the digits-only rule is applied in eventFilter by id,
    // not by kind.
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(this);
      edit->installEventFilter(this);
      return edit;
    }
    case ControlKind::kArrows: {
      const int id = control.id;
      // An ArrowPair is no QAbstractButton, so Connect passes it over and its handler has to be
      // given here.
      return new ArrowPair(this, [this, id](bool up) { model_.ArrowPressed(id, up); });
    }
    case ControlKind::kCheckBox: return new QCheckBox(text, this);
    case ControlKind::kRadio: {
      auto* radio = new QRadioButton(text, this);
      radio->setAutoExclusive(false);  // the model ticks and unticks the pair
      return radio;
    }
  }
  // Reached only by a kind without a case above; BuildControls uses the result without a null
  // check.
  return new QWidget(this);
}

// Labels, groups, edits and arrows fail the cast and are left alone. A button missing from the
// table below is taken for a colour button, so a new button of another sort needs its own entry.
void SettingsDialogQt::Connect(int id, QWidget* widget) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (button == nullptr) return;
  const std::map<int, void (SettingsDialogModel::*)()> clicks = {
      {kOpenVoiceBox, &SettingsDialogModel::OpenVoiceClicked},
      {kBrowseButton, &SettingsDialogModel::BrowseClicked},
      {kAuditionButton, &SettingsDialogModel::AuditionClicked},
      {kOpenMemManagerBox, &SettingsDialogModel::OpenMemManagerClicked},
      {kTimedCleanupRadio, &SettingsDialogModel::TimedCleanupClicked},
      {kLoadCleanupRadio, &SettingsDialogModel::LoadCleanupClicked},
      {kFreeClipboardBox, &SettingsDialogModel::FreeClipboardClicked},
      {kCanOverTaskWindowBox, &SettingsDialogModel::CanOverTaskWindowClicked},
      {kHideFloatWhenFullScreenBox, &SettingsDialogModel::HideFloatWhenFullScreenClicked},
      {kMoreSettingsButton, &SettingsDialogModel::MoreSettingsClicked},
      {kRestoreButton, &SettingsDialogModel::RestoreDefaults},
      {kOkButton, &SettingsDialogModel::Ok},
  };
  if (const auto found = clicks.find(id); found != clicks.end()) {
    // The clicked signal comes from the user, not from setChecked, so the model can tick controls
    // through SetChecked without calling its own handlers again.
    connect(button, &QAbstractButton::clicked, this, [this, handler = found->second] { (model_.*handler)(); });
    return;
  }
  // The colour buttons.
  connect(button, &QAbstractButton::clicked, this, [this, id] { model_.ColourButtonClicked(id); });
}

QWidget* SettingsDialogQt::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// Runs before the edit handles the event itself. Returning true swallows the event, while
// everything else goes on to the base class.
bool SettingsDialogQt::eventFilter(QObject* watched, QEvent* event) {
  const int id = watched->property(kControlIdProperty).toInt();
  if (event->type() == QEvent::KeyPress) {
    // The digits-only fields take digit keys only; editing keys and
    // shortcuts pass, and so does pasted text, which the model judges.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool digitsOnly =
        id == kNormalTempField || id == kMostTempField || id == kUsageMostField || id == kUsageNormalField;
    const QString text = key->text();
    // Backspace and the like carry no printable text, and a shortcut such as Ctrl+V is excluded by
    // its modifier. In a digits-only field "5" therefore passes, while "-" beeps and is dropped.
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (digitsOnly && printable && !text.at(0).isDigit()) {
      QApplication::beep();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut && !ended_ && IsLeaveCorrectedField(id)) {
    model_.FieldLeft(id);
  }
  return QDialog::eventFilter(watched, event);
}

std::string SettingsDialogQt::FieldText(int id) {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  return edit ? edit->text().toStdString() : std::string();
}

bool SettingsDialogQt::SetFieldText(int id, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  if (edit == nullptr) return false;
  edit->setText(QString::fromStdString(text));
  // setText leaves the cursor at the end, which would show only the tail of a text longer than the
  // field.
  edit->setCursorPosition(0);
  return true;
}

bool SettingsDialogQt::Checked(int id) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button && button->isChecked();
}

void SettingsDialogQt::SetChecked(int id, bool on) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) button->setChecked(on);
}

void SettingsDialogQt::SetEnabled(int id, bool on) {
  if (QWidget* widget = Control(id)) widget->setEnabled(on);
}

void SettingsDialogQt::Beep() { QApplication::beep(); }

void SettingsDialogQt::Focus(int id) {
  if (QWidget* widget = Control(id)) widget->setFocus(Qt::OtherFocusReason);
}

void SettingsDialogQt::Repaint() { update(); }

std::optional<ColourSetting> SettingsDialogQt::ChooseColour(std::optional<ColourSetting> initial) {
  std::array<QColor, 16>& custom = CustomColours();
  // Qt keeps custom colours for the whole application, not per chooser, so they are loaded before
  // the chooser is made.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, custom[size_t(i)]);
  QColorDialog chooser(this);
  chooser.setOptions(QColorDialog::DontUseNativeDialog);
  if (initial) chooser.setCurrentColor(QColor(initial->red, initial->green, initial->blue));
  const bool confirmed = chooser.exec() == QDialog::Accepted;
  // Copied back before the cancel check, so custom colours edited in a cancelled chooser are still
  // there next time.
  for (int i = 0; i < 16; ++i) custom[size_t(i)] = QColorDialog::customColor(i);
  if (!confirmed) return std::nullopt;
  const QColor chosen = chooser.selectedColor();
  return ColourSetting{uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()), 255};
}

std::optional<std::string> SettingsDialogQt::ChooseSoundFile() {
  QFileDialog chooser(this);
  chooser.setOptions(QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilter(Text(kAlarmFileFilter));
  // An accepted chooser with no file selected counts as cancelled.
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return std::nullopt;
  return chooser.selectedFiles().constFirst().toStdString();
}

void SettingsDialogQt::End() {
  // Set before done(), because hiding the dialog can take the focus from a field and would
  // otherwise trigger FieldLeft during the close.
  ended_ = true;
  // The result is the same however the dialog was closed; ShowModal does not look at it.
  done(QDialog::Rejected);
}

void SettingsDialogQt::reject() {
  // Does not close anything itself: the dialog goes away only when End() is called. The check
  // keeps a repeated request from running the model's close path twice.
  if (!ended_) model_.Close();
}

void SettingsDialogQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  QtCanvas canvas(painter, resources_);
  // Settings and colours are read anew on each paint, so a Repaint() after a change is enough to
  // show it.
  PaintSettingsDialog(canvas, model_.settings(), model_.usageColours(), units_);
}

SettingsDialogOpenerQt::SettingsDialogOpenerQt(Settings& settings, SettingsWriter& writer, SettingsDialogPorts ports,
                                               QWidget& mainWindow)
    : settings_(settings), writer_(writer), ports_(std::move(ports)), mainWindow_(mainWindow) {}

void SettingsDialogOpenerQt::ShowModal() {
  // exec() runs a nested event loop, in which a second request can arrive; it is ignored while the
  // first dialog is open.
  if (current_ != nullptr) return;
  QWidget* owner = QApplication::activeWindow();
  // Ports are copied, not moved, because the opener needs them again for the next run.
  SettingsDialogQt dialog(settings_, writer_, ports_, owner ? owner : &mainWindow_);
  // The constructor has already fixed the size, which the placement depends on.
  PlaceOverMainWindow(dialog, mainWindow_);
  current_ = &dialog;
  dialog.exec();
  // Must be cleared before dialog leaves scope, or current() would return a dangling pointer and
  // later calls would open nothing.
  current_ = nullptr;
}

void PlaceOverMainWindow(QWidget& dialog, const QWidget& mainWindow) {
  QScreen* screen = mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const bool overMain = mainWindow.isVisible() && !mainWindow.isMinimized();
  const QRect over = overMain ? mainWindow.frameGeometry() : work;
  QRect placed(QPoint(0, 0), dialog.size());
  placed.moveCenter(over.center());
  // With a work area from 0 to 1919 and a dialog 500 wide, a left edge of 1600 is pulled back to
  // 1419. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // forbids; an oversized dialog starts at the left edge.
  placed.moveLeft(std::clamp(placed.left(), work.left(), std::max(work.left(), work.right() - placed.width())));
  placed.moveTop(std::clamp(placed.top(), work.top(), std::max(work.top(), work.bottom() - placed.height())));
  dialog.move(placed.topLeft());
}

}  // namespace caldera
