#pragma once
// What the lifecycle asks of the subsystems below the windows: hardware
// access, the graphics names, the settings file and the registry store.
// Called on the UI thread only.
#include <cstdint>
#include <string>

namespace caldera {

class ILifecycleServices {
 public:
  virtual ~ILifecycleServices() = default;

  // Folder of the executable, with a trailing '/'.
  virtual std::string ProgramFolder() = 0;
  // Names the graphics adapters (and stores their count in the records);
  // returns the description text for the graphics tip.
  virtual std::string ReadGpuNames() = 0;
  virtual int32_t LoadAdl() = 0;                                      // nonzero: usable
  virtual int32_t InitHardwareAccess(const std::string& folder) = 0;  // nonzero: ready
  virtual void ShutdownHardwareAccess() = 0;
  // Fills Settings from the settings file, with the command-line overrides.
  virtual void ApplyConfig() = 0;
  // UM_ACTIVATE_INSTANCE: re-reads the two window switches into Settings and
  // clears HiddenMode. Showing or hiding the windows is the lifecycle's part.
  virtual void ReloadWindowVisibility() = 0;
  // The suite's main program runs for this user.
  virtual bool SuiteMainProgramRunning() = 0;
  // The stored "graphictip" value is present and nonzero / set it to 1.
  virtual bool GraphicsTipShown() = 0;
  virtual void MarkGraphicsTipShown() = 0;
};

}  // namespace caldera
