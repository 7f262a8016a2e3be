#pragma once
// Whether the suite is installed, read from its key in the machine-wide
// registry store: the counterpart of HKEY_LOCAL_MACHINE, a file that the
// suite's installer writes as root and the program only reads.
#include <string>

#include "config/config_files.h"

namespace caldera {

// The machine-wide store, below the system root (CALDERA_SYSROOT moves it).
inline constexpr char kMachineRegistrySystemPath[] = "/etc/xdg/caldera/registry.ini";
inline constexpr char kSuiteRegistryKey[] = "Software\\Velmora\\Kestrel3";
inline constexpr char kSuiteInstallDirValue[] = "Install_Dir";
inline constexpr char kSuiteExeNameValue[] = "ExeName";

// "Install_Dir" joined with "ExeName" under HKEY_LOCAL_MACHINE of the store at
// storePath; empty when the key or either value is missing or empty, or when
// the joined path would be too long for a path.
std::string GetSuitePath(const IConfigFiles& files, const std::string& storePath);

// folder + "/" + name with one separator between them; a name that is itself
// absolute stands alone. Empty when either is empty or the result is longer
// than a path may be.
std::string JoinPathComponents(const std::string& folder, const std::string& name);

}  // namespace caldera
