#pragma once
// Every Linux back end reads system files below a root folder: "/" on a live
// machine, a recorded tree in tests, or whatever CALDERA_SYSROOT names.
#include <string>
#include <string_view>

namespace caldera {

class SystemRoot {
 public:
  explicit SystemRoot(std::string root = "/") : root_(Normalise(std::move(root))) {}
  // From CALDERA_SYSROOT when set and not empty, else "/".
  static SystemRoot FromEnvironment(const char* value);

  // The real path of an absolute system path, e.g. Path("/proc/stat").
  std::string Path(std::string_view systemPath) const;
  const std::string& root() const { return root_; }
  bool IsLive() const { return root_.empty(); }

 private:
  static std::string Normalise(std::string root);
  std::string root_;  // without trailing '/'; empty for the live system
};

}  // namespace caldera
