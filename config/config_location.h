#pragma once
// Where the program keeps its settings, and the stores the program opens.
#include <cstdint>
#include <string>

#include "config/config_files.h"
#include "config/config_store.h"
#include "config/registry_key.h"

namespace caldera {

// The settings file relative to the program folder.
inline constexpr char kProgramConfigRelativePath[] = "config/caldera.xml";

// The user's home folder: $HOME when absolute, else the password entry's, else /tmp.
std::string UserHomeFolder();

// The per-user settings folder: $XDG_CONFIG_HOME/caldera, or ~/.config/caldera
// when XDG_CONFIG_HOME is unset or not absolute.
std::string UserConfigFolder();

// An installed program: its folder is a "bin" folder with the program's data
// folder "../share/caldera" beside it. Its settings belong to the user, never
// beside the executable, even where the user could write there (root).
bool IsInstalledProgramFolder(const std::string& programFolder);

// "config/caldera.xml" in the program folder (portable use) when the program
// is not installed and that config folder belongs to the user, nobody else may
// write to it, and a file can be created there or the settings file there may
// be written in place; otherwise caldera.xml in UserConfigFolder(). userId:
// whose folder counts as the user's own (the current user unless a test says
// otherwise).
std::string ChooseConfigFilePath(const std::string& programFolder, uint32_t userId);
std::string ChooseConfigFilePath(const std::string& programFolder);

// The real file system behind every store of the process.
const IConfigFiles& SystemConfigFiles();

// The per-user state folder: $XDG_STATE_HOME/caldera, or ~/.local/state/caldera
// when XDG_STATE_HOME is unset or not absolute.
std::string UserStateFolder();

// The history store: beside the settings file when the program keeps its
// settings in its own folder (portable use), else in UserStateFolder().
// configFilePath is what ChooseConfigFilePath chose.
std::string HistoryStorePath(const std::string& programFolder, const std::string& configFilePath);

// The store every owner (main window, floating window, notice pop-up) opens:
// the file chosen by ChooseConfigFilePath, root "Caldera", loaded at once.
ConfigStore OpenProgramConfig(const std::string& programFolder, ShowUserMessage showMessage);

// The per-user file that holds the registry values: registry.ini in
// UserConfigFolder(), both roots kept apart inside it.
std::string RegistryFilePath();

// A registry key on that file (root HKEY_CURRENT_USER, no sub-key open yet).
RegistryKey MakeRegistryKey();

}  // namespace caldera
