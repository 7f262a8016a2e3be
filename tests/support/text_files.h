#pragma once
// Whole files as text, for setting up a test's files and reading back what
// the code under test wrote.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace caldera::testing {

// The bytes of the file at path; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Replaces the file at path with text, making the folders on the way.
inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace caldera::testing
