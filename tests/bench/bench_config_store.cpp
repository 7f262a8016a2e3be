// Cost of one settings change written through: a complete pretty-print, the
// atomic write (temporary file, flush, rename) and the re-read of the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "config/apply_config.h"
#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "config/registry_file.h"
#include "config/registry_key.h"
#include "config/settings_xml.h"
#include "model/run_state.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace caldera;

// A file holding every key, as after the first start.
void SetValueWriteThrough(benchmark::State& state) {
  const caldera::testing::TempFolder temp;
  const std::string& folder = temp.path();
  LinuxConfigFiles files;
  ConfigStore store(folder + "/config/caldera.xml", kConfigRootName, files, nullptr);
  Settings settings;
  ApplyConfig(store, RunState{}, settings);
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.SetValue("Set", "XPosition", std::to_string(++x % 1000)));
  }
}
BENCHMARK(SetValueWriteThrough)->Unit(benchmark::kMicrosecond);

// The same text again: the comparison alone, no write.
void SetValueUnchanged(benchmark::State& state) {
  const caldera::testing::TempFolder temp;
  const std::string& folder = temp.path();
  LinuxConfigFiles files;
  ConfigStore store(folder + "/config/caldera.xml", kConfigRootName, files, nullptr);
  Settings settings;
  ApplyConfig(store, RunState{}, settings);
  for (auto _ : state) benchmark::DoNotOptimize(store.SetValue("Set", "XPosition", "0"));
}
BENCHMARK(SetValueUnchanged)->Unit(benchmark::kMicrosecond);

// A first start: every key written with its init text, one write each.
void FirstStartApplyConfig(benchmark::State& state) {
  const caldera::testing::TempFolder temp;
  const std::string& folder = temp.path();
  LinuxConfigFiles files;
  for (auto _ : state) {
    std::filesystem::remove_all(folder + "/config");
    ConfigStore store(folder + "/config/caldera.xml", kConfigRootName, files, nullptr);
    Settings settings;
    ApplyConfig(store, RunState{}, settings);
  }
}
BENCHMARK(FirstStartApplyConfig)->Unit(benchmark::kMillisecond);

// A crafted file at the size bound: one section with as many short attributes
// as fit. Refused at the attribute bound instead of being built, which would
// take time quadratic in the attribute count.
void ParseCraftedManyAttributes(benchmark::State& state) {
  std::string text = "<Caldera><Set";
  for (int i = 0; text.size() < kMaxSettingsFileBytes - 64; ++i) text += " a" + std::to_string(i) + "=\"\"";
  text += "/></Caldera>";
  for (auto _ : state) benchmark::DoNotOptimize(ParseSettingsXml(text));
}
BENCHMARK(ParseCraftedManyAttributes)->Unit(benchmark::kMillisecond);

// A crafted registry file at its size bound: one key with as many values as fit.
void ParseCraftedRegistryFile(benchmark::State& state) {
  std::string text = "[HKEY_CURRENT_USER\\Software]\n";
  for (int i = 0; text.size() < kRegMaxFileBytes - 16; ++i) text += "v" + std::to_string(i) + "=4:00\n";
  for (auto _ : state) benchmark::DoNotOptimize(RegistryFile::Parse(text));
}
BENCHMARK(ParseCraftedRegistryFile)->Unit(benchmark::kMillisecond);

}  // namespace
