#include "app/lifecycle_services_linux.h"

#include <unistd.h>

#include <vector>

#include "app/message_channel_linux.h"
#include "app/single_instance_linux.h"

namespace caldera {

LinuxLifecycleServices::LinuxLifecycleServices(RunState& run, Settings& settings, std::string instanceFolder,
                                               std::string userName)
    : run_(run), settings_(settings), instanceFolder_(std::move(instanceFolder)), userName_(std::move(userName)) {}

std::string LinuxLifecycleServices::ProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "./";
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string LinuxLifecycleServices::ReadGpuNames() { return {}; }
int32_t LinuxLifecycleServices::LoadAdl() { return 0; }
int32_t LinuxLifecycleServices::InitHardwareAccess(const std::string&) { return 1; }
void LinuxLifecycleServices::ShutdownHardwareAccess() {}
bool LinuxLifecycleServices::QueryAutostart() { return false; }

void LinuxLifecycleServices::ApplyConfig() {
  if (run_.hiddenMode) {
    settings_.floatWindow = false;
    settings_.taskWindow = false;
  }
  if (run_.floatFromCommandLine) settings_.floatWindow = true;
}

void LinuxLifecycleServices::ReloadWindowVisibility() { run_.hiddenMode = false; }
void LinuxLifecycleServices::SendSensorFeed() {}

bool LinuxLifecycleServices::SuiteMainProgramRunning() {
  if (instanceFolder_.empty()) return false;
  return ChannelAcceptsConnections(SuiteSocketPath(instanceFolder_, userName_));
}

bool LinuxLifecycleServices::GraphicsTipShown() { return graphicsTipShown_; }
void LinuxLifecycleServices::MarkGraphicsTipShown() { graphicsTipShown_ = true; }

}  // namespace caldera
