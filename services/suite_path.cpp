/*
 * Looks up a folder and a program name in the registry store and joins them into one path. Each
 * step needs the one before it, and every failure gives the same answer, an empty string.
 */
#include "services/suite_path.h"

#include "config/registry_key.h"

namespace caldera {
namespace {

constexpr size_t kMaxPathBytes = 4095;  // a Linux path, without its terminating zero

}  // namespace

std::string JoinPathComponents(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty()) return {};
  std::string joined;
  if (name.front() == '/') {
    joined = name;
  } else {
    joined = folder;
    if (joined.back() != '/') joined += '/';
    joined += name;
  }
  // A result of 4095 bytes still passes and one of 4096 gives an empty string, since a shortened
  // path would name something else.
  return joined.size() > kMaxPathBytes ? std::string{} : joined;
}

std::string GetSuitePath(const IConfigFiles& files, const std::string& storePath) {
  RegistryKey key(files, storePath);
  key.SetRoot(RegistryRoot::kLocalMachine);
  if (!key.OpenKey(kSuiteRegistryKey, false)) return {};
  const std::string folder = key.GetStringValue(kSuiteInstallDirValue, "");
  if (folder.empty()) return {};
  const std::string exeName = key.GetStringValue(kSuiteExeNameValue, "");
  if (exeName.empty()) return {};
  return JoinPathComponents(folder, exeName);
}

}  // namespace caldera
