/*
 * Shows a modal window with a single history tab, whose switch and clear button act at once on the
 * settings writer and the recorder. The opener creates the window on the stack for each call and
 * publishes it through current_ while its event loop runs.
 */
#include "ui/more_settings_dialog_qt.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/history_switch.h"
#include "model/user_texts.h"

namespace caldera {

MoreSettingsDialogQt::MoreSettingsDialogQt(SettingsWriter& writer, IHistoryRecorder& history, QWidget* owner)
    : QDialog(owner), writer_(writer), history_(history) {
  setWindowTitle(QString::fromUtf8(kMoreSettingsTitle));
  auto* tabs = new QTabWidget(this);
  tabs->addTab(HistoryTab(), QString::fromUtf8(kHistoryTabTitle));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
}

QWidget* MoreSettingsDialogQt::HistoryTab() {
  // Has no parent at first; addTab hands it to the tab widget, which then owns it.
  auto* tab = new QWidget;
  historySwitch_ = new QCheckBox(QString::fromUtf8(kHistorySwitchText), tab);
  // Set before the signal is connected, so showing the stored state does not store it again.
  historySwitch_->setChecked(HistorySwitchOn(writer_));
  clearHistory_ = new QPushButton(QString::fromUtf8(kHistoryClearText), tab);
  auto* cleared = new QLabel(tab);
  connect(historySwitch_, &QCheckBox::toggled, this, [this](bool on) {
    SetHistorySwitch(writer_, on);
    history_.SetEnabled(on);
  });
  connect(clearHistory_, &QPushButton::clicked, this, [this, cleared] {
    history_.Clear();
    cleared->setText(QString::fromUtf8(kHistoryClearedText));
  });
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(historySwitch_);
  layout->addWidget(clearHistory_, 0, Qt::AlignLeft);
  layout->addWidget(cleared);
  layout->addStretch();
  return tab;
}

void MoreSettingsOpenerQt::ShowModal() {
  if (current_ != nullptr) return;
  QWidget* owner = QApplication::activeWindow();
  // history_ is dereferenced only now, so it must be set before the window is first opened.
  MoreSettingsDialogQt dialog(writer_, *history_, owner ? owner : &mainWindow_);
  current_ = &dialog;
  dialog.exec();
  current_ = nullptr;
}

}  // namespace caldera
