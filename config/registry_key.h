#pragma once
// The program's registry values, kept in a per-user key-value file (see
// RegistryFile). Each operation reads the file anew, does one thing and, when
// it changed something, replaces the file atomically; nothing stays open.
// Failures give false or the caller's default, with the status in lastError().
#include <cstdint>
#include <string>

#include "config/config_files.h"

namespace caldera {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

inline constexpr uint32_t kRegErrorSuccess = 0;
inline constexpr uint32_t kRegErrorFileNotFound = 2;
inline constexpr uint32_t kRegErrorAccessDenied = 5;
inline constexpr uint32_t kRegErrorInvalidData = 13;
inline constexpr uint32_t kRegErrorInvalidParameter = 87;
inline constexpr uint32_t kRegErrorMoreData = 234;

inline constexpr size_t kRegStringBufferBytes = 1024;  // larger string values are not read
inline constexpr size_t kRegMaxStringChars = 255;      // texts this long or longer are not written
// The file holds a few values; parsing is quadratic in the number of lines, so
// a larger file is not read: it reads as empty, and the first write keeps it
// aside and rebuilds it.
inline constexpr size_t kRegMaxFileBytes = size_t{16} << 10;

// The program's own key below HKEY_CURRENT_USER.
inline constexpr char kProgramRegistryKey[] = "Software\\Velmora\\Caldera";

class RegistryKey {
 public:
  // Root HKEY_CURRENT_USER, no sub-key, lastError 0. The file system object
  // must outlive the key.
  RegistryKey(const IConfigFiles& files, std::string storePath);

  void SetRoot(RegistryRoot root) { root_ = root; }
  RegistryRoot root() const { return root_; }

  // Leading backslashes are dropped; an empty path selects the root itself.
  // With create the key (and its parents) is created; otherwise it must exist.
  // The path is remembered for the value operations even when the open fails.
  bool OpenKey(const std::string& subKey, bool create);

  // The value's type (kRegSz, kRegDword, ...); 0 when absent or unreadable.
  uint32_t GetValueType(const std::string& name);

  // A REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ value of at most 1024 bytes, up to
  // its first terminating zero (not expanded; a multi-string's first string).
  std::string GetStringValue(const std::string& name, const std::string& defaultText);

  // A value of exactly 4 bytes, read little-endian; anything else the default.
  uint32_t GetDwordValue(const std::string& name, uint32_t defaultValue);

  bool SetDwordValue(const std::string& name, uint32_t value);

  // Writes REG_SZ with its terminating zero, only for texts shorter than 255
  // characters (UTF-16 code units) given as valid UTF-8.
  bool SetStringValue(const std::string& name, const std::string& text);

  bool DeleteValue(const std::string& name);

  uint32_t lastError() const { return lastError_; }
  const std::string& subKey() const { return subKey_; }

 private:
  std::string FullKey(const std::string& subKey) const;
  bool WriteValue(const std::string& name, uint32_t type, std::string data);

  const IConfigFiles* files_;
  std::string storePath_;
  RegistryRoot root_ = RegistryRoot::kCurrentUser;
  std::string subKey_;
  uint32_t lastError_ = kRegErrorSuccess;
};

// UTF-8 to UTF-16LE bytes and back, as string values are stored; false on
// invalid input. Exposed for tests of the byte limits.
bool Utf8ToUtf16Le(const std::string& utf8, std::string& utf16le);
std::string Utf16LeToUtf8UpToZero(const std::string& utf16le);

}  // namespace caldera
