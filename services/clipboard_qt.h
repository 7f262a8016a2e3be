#pragma once
// Empties the desktop's clipboard, whichever program holds it. UI thread.
namespace caldera {

void EmptyClipboardQt();

}  // namespace caldera
