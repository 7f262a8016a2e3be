/*
 * Builds the history page: the switch is stored through the writer and passed to the recorder in
 * the same step, so the running recorder follows without a restart, and the button clears the
 * history and confirms it in a label.
 */
#include "ui/more_settings_history_qt.h"

#include <QVBoxLayout>

#include "config/history_switch.h"
#include "model/user_texts.h"

namespace caldera {

HistorySettingsTabQt::HistorySettingsTabQt(SettingsWriter& writer, IHistoryRecorder& history, QWidget* parent)
    : QWidget(parent),
      writer_(writer),
      history_(history),
      switch_(new QCheckBox(QString::fromUtf8(kHistorySwitchText), this)),
      clear_(new QPushButton(QString::fromUtf8(kHistoryClearText), this)),
      cleared_(new QLabel(this)) {
  // Precedes the connection, because toggled also fires on setChecked and would write the setting
  // back.
  switch_->setChecked(HistorySwitchOn(writer_));
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
    SetHistorySwitch(writer_, on);
    history_.SetEnabled(on);
  });
  connect(clear_, &QPushButton::clicked, this, [this] {
    history_.Clear();
    cleared_->setText(QString::fromUtf8(kHistoryClearedText));
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(switch_);
  layout->addWidget(clear_, 0, Qt::AlignLeft);
  layout->addWidget(cleared_);
  layout->addStretch();
}

}  // namespace caldera
