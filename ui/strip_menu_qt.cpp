/*
 * Builds the actions once from the StripMenuItems table, keeping each command number in its
 * action's data. Whenever the menu is about to show, Refresh takes one view of the current state
 * and sets the check and the enabled flag of each action from StripMenuState by that number.
 */
#include "ui/strip_menu_qt.h"

namespace caldera {

StripMenuQt::StripMenuQt(std::function<StripMenuView()> view, std::function<void(int)> runCommand)
    : view_(std::move(view)) {
  for (const StripMenuItem& item : StripMenuItems()) {
    if (item.command == 0) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(QString::fromUtf8(item.text));
    const bool plainCommand = item.command == kCommandFloatBackground || item.command == kCommandCleanMemory ||
                              item.command == kCommandExit || item.command == kCommandSettings ||
                              item.command == kCommandMoreSettings || item.command == kCommandHistory;
    action->setCheckable(!plainCommand);
    action->setData(item.command);
    const int command = item.command;
    // Queued: the menu has closed before the command may end the program.
    connect(
        action, &QAction::triggered, this, [runCommand, command] { runCommand(command); }, Qt::QueuedConnection);
  }
  connect(this, &QMenu::aboutToShow, this, [this] { Refresh(); });
}

void StripMenuQt::Refresh() {
  const StripMenuView view = view_();
  for (QAction* action : actions()) {
    if (action->isSeparator()) continue;
    const StripMenuItemState state = StripMenuState(action->data().toInt(), view);
    // A click flips a checkable action's mark by itself, whatever the command did, so the mark is
    // set from the real state at each opening.
    action->setChecked(state.checked);
    action->setEnabled(state.enabled);
  }
}

}  // namespace caldera
