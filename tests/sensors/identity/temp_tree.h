#pragma once
// A throw-away system tree for tests that need files a recorded fixture does
// not have: created under the temporary folder, removed with the object.
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

#include "sensors/system_root.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera::testing {

class TempTree {
 public:
  TempTree() = default;
  // A copy of a recorded fixture tree to change in place.
  explicit TempTree(const std::filesystem::path& fixture) : folder_(fixture) {}

  void Write(std::string_view systemPath, std::string_view contents) const {
    WriteText(folder_.File(std::string(systemPath)), std::string(contents));
  }
  void Remove(std::string_view systemPath) const { std::filesystem::remove_all(folder_.File(std::string(systemPath))); }
  SystemRoot root() const { return SystemRoot(folder_.path()); }

 private:
  TempFolder folder_;
};

// A fixture name as a test-name part ("desktop-i7-4c8t" -> "desktop_i7_4c8t").
inline std::string TestName(std::string_view fixture) {
  std::string name(fixture);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

inline SystemRoot FixtureRoot(std::string_view name) {
  return SystemRoot(std::string(CALDERA_FIXTURES) + "/identity/" + std::string(name));
}

inline std::filesystem::path FixturePath(std::string_view name) {
  return std::filesystem::path(CALDERA_FIXTURES) / "identity" / name;
}

}  // namespace caldera::testing
