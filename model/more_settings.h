#pragma once
// The settings of the features beyond the key table as Settings::more holds
// them: by "Feature/Key", the settings file's element More/Feature with the
// attribute Key.
#include <string>

#include "model/settings.h"

namespace caldera {

inline std::string MoreSettingName(const std::string& feature, const std::string& key) { return feature + "/" + key; }

// The stored text, or fallback when the key was never set.
inline std::string MoreText(const Settings& settings, const std::string& feature, const std::string& key,
                            const std::string& fallback = {}) {
  const auto found = settings.more.find(MoreSettingName(feature, key));
  return found == settings.more.end() ? fallback : found->second;
}

}  // namespace caldera
