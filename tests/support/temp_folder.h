#pragma once
// A fresh folder under the temporary folder for one test's files, sockets and
// copied trees; it goes, with all it holds, when the object does.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace caldera::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "caldera-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = pattern;
  }
  // A folder holding a copy of the tree at source, links kept as links, to be
  // changed in place without touching the recorded original.
  explicit TempFolder(const std::filesystem::path& source) : TempFolder() {
    std::filesystem::copy(source, path_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of relative inside the folder: "a/b" and "/a/b" name the same
  // file, so a system path names its place in a copied tree.
  std::string File(const std::string& relative) const {
    return relative.starts_with('/') ? path_ + relative : path_ + "/" + relative;
  }

 private:
  std::string path_;
};

}  // namespace caldera::testing
