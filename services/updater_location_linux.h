#pragma once
// Where the suite's updater is kept: the program folder, as the suite's
// programs expect, unless this user may not create files there (an installed
// program); then a folder of the user's own.
#include <string>

namespace caldera {

// programFolder when this user may create files in it and the program is not
// installed (IsInstalledProgramFolder: root could write to /usr/bin); otherwise
// $XDG_DATA_HOME/caldera/ (~/.local/share/caldera/ when XDG_DATA_HOME is unset
// or not absolute), created when missing. With a trailing '/'.
std::string ChooseUpdaterFolder(const std::string& programFolder);

}  // namespace caldera
