// Feeds arbitrary bytes to the settings loader as the settings file, applies
// them at start and writes a change. Whatever the input, nothing may crash and
// every file the store writes must read back as a settings document.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "config/apply_config.h"
#include "config/config_store.h"
#include "config/settings_xml.h"
#include "model/run_state.h"

namespace {

using namespace caldera;

// Files in memory, so the fuzzer exercises the parser and not the disk.
class MemoryFiles final : public IConfigFiles {
 public:
  FileContents ReadFile(const std::string& path, size_t maxBytes) const override {
    const auto it = files.find(path);
    if (it == files.end()) return {FileReadStatus::kMissing, {}};
    if (it->second.size() > maxBytes) return {FileReadStatus::kTooLarge, {}};
    return {FileReadStatus::kRead, it->second};
  }
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) const override {
    files[path] = bytes;
    ++writes;
    return true;
  }
  bool KeepCopy(const std::string& path) const override {
    files[path + ".broken"] = files[path];
    return true;
  }

  void RemoveLeftoverTemporaries(const std::string&) const override {}
  std::unique_ptr<FileUpdateLock> LockForUpdate(const std::string&) const override { return nullptr; }

  mutable std::map<std::string, std::string> files;
  mutable int writes = 0;
};

constexpr char kPath[] = "/config/caldera.xml";

void RequireReadable(const MemoryFiles& files) {
  const auto it = files.files.find(kPath);
  if (it == files.files.end()) return;
  XmlDocument doc = ParseSettingsXml(it->second);
  if (!doc || !FindRootElement(*doc, kConfigRootName)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Anything the reader accepts must survive a pretty-print and a re-read.
  if (XmlDocument doc = ParseSettingsXml(bytes)) {
    const auto printed = PrettyPrintSettingsXml(*doc);
    if (printed && !ParseSettingsXml(*printed)) std::abort();
  }

  MemoryFiles files;
  files.files[kPath] = bytes;
  const int writesBefore = files.writes;
  ConfigStore store(kPath, kConfigRootName, files, nullptr);
  if (files.writes != writesBefore) std::abort();  // loading an existing file never rewrites it

  RunState run;
  run.floatFromCommandLine = size % 2 == 1;
  Settings settings;
  ApplyConfig(store, run, settings);
  RequireReadable(files);

  store.SetValue("Set\\Nested/Deep", "Key", bytes.substr(0, 64));
  store.SetValue("MusicSet", "MusicPath", "/home/用户/报警.wav");
  RequireReadable(files);
  if (files.files.count(kPath) && store.GetString("MusicSet", "MusicPath") != "/home/用户/报警.wav") std::abort();
  return 0;
}
