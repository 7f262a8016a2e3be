#pragma once
// The desktop's opener (QDesktopServices) and detached program starts
// (QProcess, an argument list, no shell).
#include "ui/desktop.h"

namespace caldera {

class DesktopQt final : public IDesktop {
 public:
  // Only http and https addresses are handed to the opener.
  void OpenAddress(const std::string& address) override;
  bool ProgramInstalled(const std::string& program) override;
  void StartProgram(const std::vector<std::string>& command) override;
};

}  // namespace caldera
