#pragma once
// Autostart through the desktop's XDG autostart folder: the entry
// $XDG_CONFIG_HOME/autostart/caldera.desktop starts this program with
// "/tray" at logon. Each switch is also stored as "AutorunCaldera".
#include <functional>
#include <string>

#include "app/service_interfaces.h"
#include "config/config_files.h"

namespace caldera {

// $XDG_CONFIG_HOME/autostart/caldera.desktop; $HOME/.config when the
// variable is unset, empty or not an absolute path. Empty without either.
std::string AutostartEntryPath(const char* xdgConfigHome, const char* home);

class XdgAutostart final : public IAutostartService {
 public:
  // storeChoice writes "AutorunCaldera" (1 on, 0 off). files must outlive
  // the service.
  XdgAutostart(const IConfigFiles& files, std::string entryPath, std::string programPath,
               std::function<void(bool)> storeChoice);

  bool IsRegistered() override;
  bool SetRegistered(bool on) override;

 private:
  const IConfigFiles& files_;
  std::string entryPath_;
  std::string programPath_;
  std::function<void(bool)> storeChoice_;
};

}  // namespace caldera
