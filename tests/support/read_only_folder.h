#pragma once
// A folder the program cannot write to while the object lives: for root
// (whom permissions do not stop) the folder bound onto itself read-only, so
// what it holds stays readable; else the folder without write permission.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace caldera::testing {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      ::chmod(folder.c_str(), 0555);
      return;
    }
    mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount(folder.c_str());
      mounted_ = false;
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount(folder_.c_str());
    ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ready() const { return ::geteuid() != 0 || mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace caldera::testing
