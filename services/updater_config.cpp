/*
 * Fills an UpdaterConfig from build settings; a key setting that does not parse leaves publicKey
 * empty.
 */
#include "services/updater_config.h"

namespace caldera {

UpdaterConfig BuiltInUpdaterConfig() {
  UpdaterConfig config;
  config.updateServer = CALDERA_UPDATE_SERVER;
  config.downloadServer = CALDERA_DOWNLOAD_SERVER;
  config.publicKey = ParseUpdaterPublicKey(CALDERA_UPDATER_PUBLIC_KEY);
  return config;
}

}  // namespace caldera
