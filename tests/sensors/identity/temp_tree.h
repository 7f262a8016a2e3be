#pragma once
// A throw-away system tree for tests that need files a recorded fixture does
// not have: created under the temporary folder, removed with the object.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "sensors/system_root.h"

namespace caldera::testing {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "caldera-identity-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
  }
  // A copy of a recorded fixture tree to change in place.
  explicit TempTree(const std::filesystem::path& fixture) : TempTree() {
    std::filesystem::copy(fixture, dir_, std::filesystem::copy_options::recursive);
  }
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  void Write(std::string_view systemPath, std::string_view contents) const {
    const std::filesystem::path path = dir_ / std::filesystem::path(systemPath).relative_path();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(contents.data(), std::streamsize(contents.size()));
  }
  void Remove(std::string_view systemPath) const {
    std::filesystem::remove_all(dir_ / std::filesystem::path(systemPath).relative_path());
  }
  SystemRoot root() const { return SystemRoot(dir_.string()); }

 private:
  std::filesystem::path dir_;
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
