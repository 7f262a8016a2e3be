#include "services/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace caldera {

// Clearing only drops data this program put there; taking the clipboard over
// with no data at all empties it for everyone, as emptying it should.
void EmptyClipboardQt() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  clipboard->setMimeData(new QMimeData, QClipboard::Clipboard);
}

}  // namespace caldera
