#pragma once
// The desktop's opener and program starter, as the windows use them.
// Failures are silent: nothing opens.
#include <string>
#include <vector>

namespace caldera {

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  // A web address, in the user's browser.
  virtual void OpenAddress(const std::string& address) = 0;
  // The program name is found on the search path.
  virtual bool ProgramInstalled(const std::string& program) = 0;
  // Program and arguments, detached from this process, without a shell.
  virtual void StartProgram(const std::vector<std::string>& command) = 0;
};

}  // namespace caldera
