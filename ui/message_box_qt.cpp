/*
 * Shows Qt message boxes for callers on any thread. The calling thread's id is compared with the
 * one stored at construction: on the UI thread a box runs at once and blocks until closed,
 * elsewhere a plain message is posted to the dispatcher and the caller goes on.
 */
#include "ui/message_box_qt.h"

#include <QMessageBox>
#include <QString>

#include <string>

namespace caldera {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError: return QMessageBox::Critical;
    case MessageIcon::kWarning: return QMessageBox::Warning;
    case MessageIcon::kInformation: break;
  }
  return QMessageBox::Information;
}

void ShowModal(const std::string& text, const std::string& caption, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text));
  box.exec();
}

}  // namespace

bool MessageBoxQt::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
  // A question needs its answer at once and is not queued: from another thread no box appears and
  // the answer is false, the same as No.
  if (std::this_thread::get_id() != uiThread_) return false;
  QMessageBox box(BoxIcon(icon), QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Yes | QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxQt::Show(std::string_view text, std::string_view caption, MessageIcon icon) {
  if (std::this_thread::get_id() == uiThread_) {
    ShowModal(std::string(text), std::string(caption), icon);
    return;
  }
  // The job can run after Show has returned, so it owns copies of the texts; the views might no
  // longer point to anything by then.
  ui_.Post([text = std::string(text), caption = std::string(caption), icon] { ShowModal(text, caption, icon); });
}

}  // namespace caldera
