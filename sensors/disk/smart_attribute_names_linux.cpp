/*
 * Reads the whole file before parsing, so a failed read gives an empty table, not a partial one.
 */
#include "sensors/disk/smart_attribute_names.h"

#include "sensors/system_file.h"

namespace caldera {

SmartAttributeNames LoadAttributeNames(const std::string& iniPath) {
  std::string text;
  if (!ReadWholeFile(iniPath, text)) return {};
  return ParseAttributeNames(text);
}

}  // namespace caldera
