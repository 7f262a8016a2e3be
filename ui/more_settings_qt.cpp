/*
 * Assembles the tabbed settings window from the tab table and runs it modally. The opener passes
 * its references into a dialog that lives on the stack for one call; the dialog bundles them into
 * a context from which each table row builds its page.
 */
#include "ui/more_settings_qt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/user_texts.h"
#include "ui/label_font_qt.h"
#include "ui/more_settings_tabs_qt.h"
#include "ui/settings_dialog_qt.h"

namespace caldera {

MoreSettingsDialogQt::MoreSettingsDialogQt(const Settings& settings, SettingsWriter& writer,
                                           const SensorRecords& records, IHistoryRecorder& history,
                                           IMetricsEndpointControl& metrics, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      tabs_(new QTabWidget(this)) {
  setWindowTitle(QString::fromUtf8(kMoreSettingsTitle));
  setFont(MainWindowLabelFont());
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  // Lives only as long as this constructor, so a page must keep the references inside it, never
  // the context itself.
  const MoreSettingsContext context{settings, writer, records, history, metrics};
  for (const MoreSettingsTab& tab : MoreSettingsTabs())
    tabs_->addTab(tab.make(context, tabs_), QString::fromUtf8(tab.title));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QString::fromUtf8(kMoreSettingsClose), QDialogButtonBox::RejectRole);
  // Otherwise Return in a page's text field would press this button and close the window.
  close->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  // Ties the window to its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// history and metrics are bound to the caller's pointer variables, which must outlive the opener
// and be non-null by the time ShowModal runs.
MoreSettingsOpenerQt::MoreSettingsOpenerQt(const Settings& settings, SettingsWriter& writer,
                                           const SensorRecords& records, IHistoryRecorder* const& history,
                                           IMetricsEndpointControl* const& metrics, QWidget& mainWindow)
    : settings_(settings),
      writer_(writer),
      records_(records),
      history_(history),
      metrics_(metrics),
      mainWindow_(mainWindow) {}

void MoreSettingsOpenerQt::ShowModal() {
  // exec runs a nested event loop, so a second request can arrive while the window is open; it
  // brings that window forward.
  if (current_ != nullptr) {
    current_->activateWindow();
    return;
  }
  // Over the settings dialog when its button opened it, so the window
  // manager keeps it above that modal dialog.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = QApplication::activeWindow();
  MoreSettingsDialogQt dialog(settings_, writer_, records_, *history_, *metrics_, owner ? owner : &mainWindow_);
  // Sizes the dialog first, so that it is placed with its final size.
  dialog.adjustSize();
  PlaceOverMainWindow(dialog, mainWindow_);
  current_ = &dialog;
  dialog.exec();
  current_ = nullptr;
}

}  // namespace caldera
