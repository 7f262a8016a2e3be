#pragma once
// The alarm sound path as played: the built-in sound's display name, which the
// settings dialog's field shows for it, stands for the built-in sound, which
// is the empty path.
#include <string>

#include "model/user_texts.h"

namespace caldera {

inline std::string PlayablePath(const std::string& path) { return path == kDefaultAlarmLabel ? std::string() : path; }

}  // namespace caldera
