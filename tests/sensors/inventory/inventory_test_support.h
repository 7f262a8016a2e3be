#pragma once
// Reading the inventory of a recorded tree, and copies of trees with their
// hwmon nodes numbered anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "sensors/inventory/hwmon_inventory.h"

namespace caldera::testing {

inline std::string InventoryFixture(const std::string& name) { return std::string(CALDERA_FIXTURES) + "/" + name; }

// A copy of a fixture (its links kept as links) removed with the object.
class CopiedTree {
 public:
  explicit CopiedTree(const std::string& fixture) {
    std::string pattern = (std::filesystem::temp_directory_path() / "caldera-inventory-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
    std::filesystem::copy(fixture, dir_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  }
  ~CopiedTree() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  CopiedTree(const CopiedTree&) = delete;
  CopiedTree& operator=(const CopiedTree&) = delete;

  // Gives node hwmonN the number renumbered[N], as a boot that loads the
  // drivers in another order does: the device's hwmon folder and the class link.
  void Renumber(const std::map<int, int>& renumbered) const {
    const std::filesystem::path classDir = dir_ / "sys/class/hwmon";
    std::map<int, std::filesystem::path> moved;  // new number -> real folder under a temporary name
    for (const auto& [from, to] : renumbered) {
      const std::filesystem::path link = classDir / ("hwmon" + std::to_string(from));
      const std::filesystem::path real = std::filesystem::canonical(link);
      const std::filesystem::path parked = real.parent_path() / ("renumbered" + std::to_string(to));
      std::filesystem::rename(real, parked);
      std::filesystem::remove(link);
      moved[to] = parked;
    }
    for (const auto& [to, parked] : moved) {
      const std::filesystem::path real = parked.parent_path() / ("hwmon" + std::to_string(to));
      std::filesystem::rename(parked, real);
      std::filesystem::create_symlink(std::filesystem::relative(real, classDir),
                                      classDir / ("hwmon" + std::to_string(to)));
    }
  }
  std::string path() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace caldera::testing
