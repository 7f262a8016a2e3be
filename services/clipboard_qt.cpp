#include "services/clipboard_qt.h"

#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace caldera {
namespace {

// On X the selection is handed to nobody, so whichever program holds it
// loses it. Qt's own way takes the selection over with the time of the last
// event it saw, which the server refuses once another program took the
// clipboard later, as it does when the cleanup runs from a timer.
bool EmptyX11Clipboard() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  constexpr const char kName[] = "CLIPBOARD";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
  if (atom == nullptr) return false;
  xcb_set_selection_owner(connection, XCB_NONE, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  xcb_flush(connection);
  return true;
}

}  // namespace

void EmptyClipboardQt() {
  if (EmptyX11Clipboard()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setMimeData(new QMimeData, QClipboard::Clipboard);
}

}  // namespace caldera
