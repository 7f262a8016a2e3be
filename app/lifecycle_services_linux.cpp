/*
 * Carries out the lifecycle's requests by passing them to the sensor back end, the settings file,
 * the registry store and the suite's socket. ApplyConfig opens the settings store, which this
 * object then owns and later visibility reloads read from. The graphics tip flag is kept apart
 * from it, in the registry store.
 */
#include "app/lifecycle_services_linux.h"

#include "app/single_instance_linux.h"
#include "config/apply_config.h"
#include "config/config_location.h"
#include "config/registry_key.h"
#include "config/sensor_settings.h"
#include "ipc/channel_client_linux.h"
#include "sensors/system_file.h"

namespace caldera {
namespace {

constexpr char kGraphicsTipValue[] = "graphictip";

}  // namespace

LinuxLifecycleServices::LinuxLifecycleServices(RunState& run, Settings& settings, SettingsWriter& writer,
                                               SensorRecords& records, SystemSensors& sensors,
                                               std::string instanceFolder, std::string userName,
                                               ShowUserMessage showMessage)
    : run_(run),
      settings_(settings),
      writer_(writer),
      records_(records),
      sensors_(sensors),
      instanceFolder_(std::move(instanceFolder)),
      userName_(std::move(userName)),
      showMessage_(std::move(showMessage)) {}

LinuxLifecycleServices::~LinuxLifecycleServices() = default;

std::string LinuxLifecycleServices::ProgramFolder() {
  const std::string path = ExecutablePath();
  const auto slash = path.rfind('/');
  // The slash is kept: "/opt/x/app" gives "/opt/x/". A path without one falls back to the current
  // directory.
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string LinuxLifecycleServices::ReadGpuNames() {
  int adapters = 0;
  std::string description = sensors_.ReadGpuNames(adapters);
  // Lifecycle::StartSampling reads this count to decide on the notice popup.
  records_.gpuAdapterCount = adapters;
  return description;
}

int32_t LinuxLifecycleServices::LoadAdl() { return sensors_.LoadAdl(); }
int32_t LinuxLifecycleServices::InitHardwareAccess(const std::string&) { return sensors_.InitHardwareAccess(); }
void LinuxLifecycleServices::ShutdownHardwareAccess() { sensors_.ShutdownHardwareAccess(); }

void LinuxLifecycleServices::ApplyConfig() {
  // Lifecycle::OnCreate normally fills programFolder first; the fallback covers a call made before
  // that.
  const std::string folder = run_.programFolder.empty() ? ProgramFolder() : run_.programFolder;
  store_ = std::make_unique<ConfigStore>(OpenProgramConfig(folder, showMessage_));
  caldera::ApplyConfig(*store_, run_, settings_);
  // The writer is bound to the store held in store_, so this must follow each replacement of it,
  // and the sensor choices, read through the writer, must come after the binding.
  writer_.Bind(*store_);
  records_.choices.set(ReadSensorChoices(writer_));
}

void LinuxLifecycleServices::ReloadWindowVisibility() {
  if (store_) {
    caldera::ReloadWindowVisibility(*store_, run_, settings_);
  } else {
    // With no store opened yet there is nothing to re-read: the two window switches keep their
    // values and only hidden mode is cleared.
    run_.hiddenMode = false;
  }
}

bool LinuxLifecycleServices::SuiteMainProgramRunning() {
  // Without a socket folder the suite counts as not running, so RequestExit goes on to terminate.
  if (instanceFolder_.empty()) return false;
  return ChannelAcceptsConnections(SuiteSocketPath(instanceFolder_, userName_));
}

bool LinuxLifecycleServices::GraphicsTipShown() {
  RegistryKey key = MakeRegistryKey();
  // A key that does not open counts as "not shown yet".
  if (!key.OpenKey(kProgramRegistryKey, false)) return false;
  return key.GetDwordValue(kGraphicsTipValue, 0) != 0;
}

void LinuxLifecycleServices::MarkGraphicsTipShown() {
  RegistryKey key = MakeRegistryKey();
  if (key.OpenKey(kProgramRegistryKey, true)) key.SetDwordValue(kGraphicsTipValue, 1);
}

}  // namespace caldera
