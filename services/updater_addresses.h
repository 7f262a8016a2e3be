#pragma once
// The two requests of the update check, and the name a folder that blocks
// the updater's path is moved to.
#include <cstdint>
#include <string>

namespace caldera {

inline constexpr char kUpgradeDescriptionPath[] = "/kestrel/upgrade3.xml";
// The signature of an updater is served beside it under this suffix.
inline constexpr char kSignatureSuffix[] = ".sig";

// updateServer + "/kestrel/upgrade3.xml?r=<tick>" (a trailing '/' of the base
// is dropped).
std::string UpgradeDescriptionAddress(const std::string& updateServer, int32_t tick);

// downloadServer + "/" + fileName + "?skq=<tick>".
std::string UpdaterDownloadAddress(const std::string& downloadServer, const std::string& fileName, int32_t tick);

// "<path>.bak<seconds><tick modulo 1000, three digits>".
std::string UpdaterBackupName(const std::string& path, int64_t secondsSince1970, uint32_t tickMs);

// The millisecond tick count as a signed 32-bit number, as the requests carry
// it. Never the same value twice in a process, so every request is fresh even
// when two are made within one millisecond.
int32_t FreshTickCount();

}  // namespace caldera
