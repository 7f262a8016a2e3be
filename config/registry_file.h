#pragma once
// The persistent key-value file that stands in for the registry: keys under
// their root ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"), each holding typed
// values as raw bytes. Key paths and value names compare ignoring ASCII case,
// as registry names do; their spelling is kept as first written.
//
// Text form, one line each:
//   [HKEY_CURRENT_USER\Software\Velmora\Caldera]
//   graphictip=4:01000000          name=type:hex bytes (name %-escaped)
#include <cstdint>
#include <string>
#include <vector>

namespace caldera {

struct RegistryValue {
  std::string name;
  uint32_t type = 0;
  std::string data;  // the value's bytes as the registry holds them
};

class RegistryFile {
 public:
  // Parses the text form; lines that cannot be read are skipped and counted.
  static RegistryFile Parse(const std::string& text);
  std::string Serialize() const;

  // "HKEY_CURRENT_USER\Software\..." style full key names.
  bool KeyExists(const std::string& fullKey) const;  // also true for a parent of a stored key
  void CreateKey(const std::string& fullKey);
  const RegistryValue* FindValue(const std::string& fullKey, const std::string& name) const;
  void SetValue(const std::string& fullKey, RegistryValue value);  // the key must exist
  bool DeleteValue(const std::string& fullKey, const std::string& name);

  int skippedLines() const { return skippedLines_; }

 private:
  struct Key {
    std::string name;
    std::vector<RegistryValue> values;
  };
  Key* FindKey(const std::string& fullKey);
  const Key* FindKey(const std::string& fullKey) const;

  std::vector<Key> keys_;
  int skippedLines_ = 0;
};

}  // namespace caldera
