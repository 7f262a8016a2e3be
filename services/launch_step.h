#pragma once
// What the suite's updater is started to do, and the arguments that say it.
#include <string>
#include <vector>

namespace caldera {

enum class LaunchStep {
  kUpdateCheck,   // check this program for an update
  kSuiteInstall,  // install the whole suite
};

inline std::vector<std::string> LaunchArguments(LaunchStep step) {
  if (step == LaunchStep::kSuiteInstall) return {"-ks_42", "-installpackage"};
  return {"-caldera"};
}

}  // namespace caldera
