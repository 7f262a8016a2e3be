#pragma once
// Real files in a fresh temporary folder for the settings tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_files_linux.h"
#include "config/config_store.h"

namespace caldera::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "caldera-config-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& relative) const { return path_ + "/" + relative; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Fixture(const std::string& relative) {
  return ReadBytes(std::string(CALDERA_FIXTURES) + "/config/" + relative);
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline mode_t FileMode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Sets the file's modification time far into the past, so any rewrite shows.
inline void AgeFile(const std::string& path) {
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
}

inline int64_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

// A store on <folder>/config/caldera.xml that counts the messages it shows.
struct StoreOnDisk {
  explicit StoreOnDisk(const TempFolder& folder)
      : path(folder.File("config/caldera.xml")),
        store(path, kConfigRootName, files,
              [this](std::string_view text, std::string_view, MessageIcon) { messages.append(text).append("\n"); }) {}

  LinuxConfigFiles files;
  std::string path;
  std::string messages;
  ConfigStore store;
};

}  // namespace caldera::testing
