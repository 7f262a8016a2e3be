#pragma once
// Environment variables set for the life of an object and put back as they
// were (set to the old value, or unset) when it goes, also when a test fails
// half way.
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace caldera::testing {

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) saved_ = old;
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironmentVariable() {
    if (saved_) {
      ::setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Points XDG_CONFIG_HOME, where the user's settings live, at a folder.
class ScopedConfigHome : ScopedEnvironmentVariable {
 public:
  explicit ScopedConfigHome(const std::string& folder) : ScopedEnvironmentVariable("XDG_CONFIG_HOME", folder) {}
};

}  // namespace caldera::testing
