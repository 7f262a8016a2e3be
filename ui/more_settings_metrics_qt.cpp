/*
 * Edits the metrics endpoint's switch and listen address as one choice. A toggle or a finished
 * edit leads to Apply, which classifies the typed address, hands switch and address to the control
 * together and reports the outcome in the note. taken_ holds the address to fall back on when the
 * typed one is not an address.
 */
#include "ui/more_settings_metrics_qt.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/user_texts.h"

namespace caldera {
namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

// The warning band of the temperature scale, as the alarm tab's refusal.
const QColor kWarningColour(247, 36, 27);
const QColor kHintColour(110, 110, 110);

}  // namespace

MetricsSettingsTabQt::MetricsSettingsTabQt(IMetricsEndpointControl& control, QWidget* parent)
    : QWidget(parent),
      control_(control),
      switch_(new QCheckBox(Text(kMetricsSwitchText), this)),
      listen_(new QLineEdit(this)),
      note_(new QLabel(this)) {
  const MetricsEndpointChoice stored = control_.Choice();
  taken_ = stored.listen;
  switch_->setObjectName("MetricsEnabled");
  // Switch and field are filled before the connections below, so opening the page does not call
  // Apply.
  switch_->setChecked(stored.enabled);
  listen_->setObjectName("MetricsListen");
  listen_->setMaxLength(64);
  listen_->setText(QString::fromStdString(stored.listen));
  // Wide enough for the sample text; longer input, up to 64 characters, scrolls.
  listen_->setMinimumWidth(listen_->fontMetrics().horizontalAdvance(QStringLiteral("[0000:0000::0000]:00000")) + 12);
  note_->setObjectName("MetricsNote");
  note_->setWordWrap(true);
  connect(switch_, &QCheckBox::toggled, this, [this] { Apply(); });
  connect(listen_, &QLineEdit::editingFinished, this, [this] {
    if (listen_->isModified()) Apply();
    listen_->setModified(false);
  });

  auto* address = new QHBoxLayout;
  address->addWidget(new QLabel(Text(kMetricsListenLabel), this));
  address->addWidget(listen_);
  address->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(switch_);
  layout->addLayout(address);
  auto* hint = new QLabel(Text(kMetricsListenHint), this);
  QPalette grey = hint->palette();
  grey.setColor(QPalette::WindowText, kHintColour);
  hint->setPalette(grey);
  layout->addWidget(hint);
  layout->addWidget(note_);
  layout->addStretch();
  // The warning about an open address appears on opening too, whether or not the endpoint is
  // switched on.
  if (control_.KindOf(taken_) == ListenAddressKind::kOpen) ShowNote(kMetricsOpenAddressText, true);
}

void MetricsSettingsTabQt::Apply() {
  const std::string typed = listen_->text().trimmed().toStdString();
  const ListenAddressKind kind = control_.KindOf(typed);
  if (kind == ListenAddressKind::kNotAnAddress) {
    // The stored address stays, and with it the endpoint as it is.
    ShowNote(kMetricsBadAddressText, true);
    listen_->setText(QString::fromStdString(taken_));
    // Still passes on the switch, as Apply may have been started by a toggle while the field held
    // a bad text. A failure here replaces the bad-address note.
    if (!control_.Choose({switch_->isChecked(), taken_})) ShowNote(kMetricsListenFailedText, true);
    return;
  }
  // Moves on before Choose answers, so a later bad address falls back to this one even if Choose
  // returned false.
  taken_ = typed;
  listen_->setText(QString::fromStdString(taken_));
  // One note is shown at a time: a failure outranks the open-address warning, and success with
  // another kind of address clears the note.
  if (!control_.Choose({switch_->isChecked(), taken_})) {
    ShowNote(kMetricsListenFailedText, true);
  } else if (kind == ListenAddressKind::kOpen) {
    ShowNote(kMetricsOpenAddressText, true);
  } else {
    ShowNote("", false);
  }
}

void MetricsSettingsTabQt::ShowNote(const char* text, bool warning) {
  QPalette palette = note_->palette();
  palette.setColor(QPalette::WindowText, warning ? kWarningColour : kHintColour);
  note_->setPalette(palette);
  note_->setText(Text(text));
}

}  // namespace caldera
