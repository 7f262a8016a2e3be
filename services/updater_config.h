#pragma once
// Where the updater comes from, how it is checked, and how long each step may
// take. The built-in values are build settings (see CMakeLists.txt).
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "services/updater_signature.h"

namespace caldera {

struct UpdaterLimits {
  std::chrono::milliseconds connectTimeout{10'000};
  // The whole description request, and the signature request.
  std::chrono::milliseconds descriptionTimeout{30'000};
  // The updater download: the whole transfer, and the time it may stay below
  // 1 KiB/s before it is given up.
  std::chrono::milliseconds downloadTimeout{10 * 60'000};
  std::chrono::seconds stallTime{30};
  size_t maxUpdaterBytes = size_t{64} << 20;
  // After the provision step, how long the updater's file is waited for.
  std::chrono::milliseconds fileWait{3'000};
  // How long a worker waits for another one (of this or another process) that
  // is writing the updater. Longer than that worker's own bounds.
  std::chrono::milliseconds writerWait{12 * 60'000};
};

struct UpdaterConfig {
  std::string updateServer;                   // base address of the upgrade description
  std::string downloadServer;                 // base address of the updater files
  std::optional<UpdaterPublicKey> publicKey;  // none: no updater is ever started
  std::string caFile;                         // certificate authorities for https; empty: the system's
  UpdaterLimits limits;
};

// The servers and the key this program was built with.
UpdaterConfig BuiltInUpdaterConfig();

}  // namespace caldera
